#include "saves/disk_gone.h"

#include "saves/file_descriptor.h"
#include "saves/same_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>

namespace qm {

namespace {

// Whether the open folder no longer lies under this process's root: its disk or share was unmounted
// lazily while the save held it (as a desktop does with a stick pulled out), and its path now leads to
// the folder beneath. Walking up from it then ends at a root of its own.
bool cutOff(int folder) {
    struct stat root {}, here {}, above {};
    if (::stat("/", &root) != 0)
        return false;
    FileDescriptor at(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    for (int depth = 0; depth < PATH_MAX && at.isOpen() && ::fstat(at.get(), &here) == 0 && !sameFile(here, root); ++depth) {
        FileDescriptor up(::openat(at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!up.isOpen() || ::fstat(up.get(), &above) != 0)
            return false;
        if (sameFile(above, here))
            return true;
        at = std::move(up);
    }
    return false;
}

} // namespace

QString systemErrorText(int errnum) {
    switch (errnum) {
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在。");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有访问权限。");
    case ENAMETOOLONG:
        return QStringLiteral("文件名过长。");
    case ENOSPC:
        return QStringLiteral("磁盘空间不足。");
    case EFBIG:
        return QStringLiteral("文件超出系统允许的大小。");
    case EDQUOT:
        return QStringLiteral("超出磁盘配额。");
    case EROFS:
        return QStringLiteral("文件所在的磁盘为只读。");
    case EISDIR:
        return QStringLiteral("这是一个文件夹，不是文件。");
    case ENOTDIR:
        return QStringLiteral("路径中的文件夹不存在。");
    case EIO:
    case EREMOTEIO:
        return QStringLiteral("磁盘或网络共享读写出错（U 盘可能已拔出，网络共享可能已断开，或磁盘已损坏）。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件过多。");
    case ELOOP:
        return QStringLiteral("符号链接过多或循环。");
    case EBUSY:
        return QStringLiteral("文件正被系统占用（例如另挂载在此处），不能替换。");
    case EEXIST:
        return QStringLiteral("保存时同一位置出现了同名的文件或文件夹。");
    case ENOTEMPTY:
        return QStringLiteral("同名的文件夹不是空的。");
    case EXDEV:
        return QStringLiteral("文件单独挂载在其文件夹中（与文件夹不在同一个文件系统上），不能替换。");
    case EMLINK:
        return QStringLiteral("文件或文件夹的链接数已达上限。");
    case ETXTBSY:
        return QStringLiteral("文件是一个正在运行的程序，不能写入。");
    case EAGAIN:
    case ENOLCK:
    case EDEADLK:
        return QStringLiteral("文件暂时不能使用，请稍后再试。");
    case EINTR:
        return QStringLiteral("操作被中断，请再试一次。");
    case EINVAL:
        return QStringLiteral("文件系统不接受此文件名或此操作。");
    case EOPNOTSUPP:
    case ENOSYS:
        return QStringLiteral("文件所在的文件系统不支持此操作。");
    case EOVERFLOW:
        return QStringLiteral("文件过大，无法处理。");
    case ENOMEM:
        return QStringLiteral("内存不足。");
    // What a USB stick, a removable disk or a network share gives once it is gone or cannot be reached.
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EMEDIUMTYPE:
        return QStringLiteral("文件所在的磁盘或设备已不在（U 盘或移动硬盘可能已拔出）。");
    case ENOTCONN:
    case ESHUTDOWN:
    case ENOLINK:
    case ECOMM:
    case ECONNABORTED:
    case ECONNRESET:
    case ENETRESET:
    case EPROTO:
    case EREMCHG:
    case EPIPE: // from a file, not a pipe: the connection to its file system broke
        return QStringLiteral("文件所在的磁盘或网络共享已断开（U 盘可能已拔出，或网络连接已中断）。");
    case ETIMEDOUT:
    case ETIME:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNREFUSED:
    case ENONET:
        return QStringLiteral("文件所在的网络共享无法访问（服务器没有响应，或网络不通）。");
    case ESTALE:
        return QStringLiteral("网络上的文件已失效（在服务器上被删除或替换，或网络共享重新连接过），请重新打开文件夹。");
    case EUCLEAN:
        return QStringLiteral("文件所在磁盘的文件系统已损坏（例如 U 盘未经安全弹出就被拔出），请先检查修复这个磁盘。");
    case ENOKEY:
    case EKEYEXPIRED:
    case EKEYREVOKED:
    case EKEYREJECTED:
        return QStringLiteral("访问网络共享的凭据已失效，请重新登录网络共享。");
    case EBADF:
        return QStringLiteral("文件已关闭或不能以这种方式使用。");
    default:
        return QStringLiteral("系统错误（代码 %1）。").arg(errnum);
    }
}

bool isDiskOrShareGone(int errnum) {
    switch (errnum) {
    case EIO: case EREMOTEIO: case ENXIO: case ENODEV: case ENOMEDIUM: case EMEDIUMTYPE: case ENOTCONN: case ESHUTDOWN:
    case ENOLINK: case ECOMM: case ECONNABORTED: case ECONNRESET: case ENETRESET: case EPROTO: case EREMCHG: case EPIPE:
    case ETIMEDOUT: case ETIME: case EHOSTDOWN: case EHOSTUNREACH: case ENETDOWN: case ENETUNREACH: case ECONNREFUSED:
    case ENONET: case ESTALE:
        return true;
    default:
        return false;
    }
}

int unreachable(int folder, const char* name) {
    struct statx status {};
    const int flags = (*name ? AT_SYMLINK_NOFOLLOW : AT_EMPTY_PATH) | AT_STATX_FORCE_SYNC;
    if (::statx(folder, name, flags, STATX_TYPE, &status) != 0)
        return errno == ENOENT ? 0 : errno;
    return !*name && cutOff(folder) ? ENOTCONN : 0;
}

bool mayBeBeneathAGoneMount(int now, quint64 device, const std::vector<QByteArray>& names) {
    struct stat status {}, above {}, there {};
    if (::fstat(now, &status) != 0 || quint64(status.st_dev) == device || ::fstatat(now, "..", &above, 0) != 0 ||
        above.st_dev != status.st_dev)
        return false;
    return std::none_of(names.begin(), names.end(), [&](const QByteArray& name) {
        return ::fstatat(now, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    });
}

} // namespace qm
