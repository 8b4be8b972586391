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

// Whether the open folder no longer lies under this process's root: its disk was unmounted lazily while
// the save held it (as a desktop does a stick pulled out), and walking up ends at a root of its own.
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

// What each error says, and whether it is a disk or share gone (a stick pulled out, a share dropped or not
// answering, or a read or write error, which a stick pulled out gives too).
struct Reason {
    int errnums[10]; // ended by 0
    const char16_t* text;
    bool gone = false;
};
const Reason kReasons[] = {
    {{ENOENT}, u"文件或文件夹不存在。"},
    {{EACCES, EPERM}, u"没有访问权限。"},
    {{ENAMETOOLONG}, u"文件名过长。"},
    {{ENOSPC}, u"磁盘空间不足。"},
    {{EFBIG}, u"文件超出系统允许的大小。"},
    {{EDQUOT}, u"超出磁盘配额。"},
    {{EROFS}, u"文件所在的磁盘为只读。"},
    {{EISDIR}, u"这是一个文件夹，不是文件。"},
    {{ENOTDIR}, u"路径中的文件夹不存在。"},
    {{EIO, EREMOTEIO}, u"磁盘或网络共享读写出错（U 盘可能已拔出，网络共享可能已断开，或磁盘已损坏）。", true},
    {{EMFILE, ENFILE}, u"打开的文件过多。"},
    {{ELOOP}, u"符号链接过多或循环。"},
    {{EBUSY}, u"文件正被系统占用（例如另挂载在此处），不能替换。"},
    {{EEXIST}, u"保存时同一位置出现了同名的文件或文件夹。"},
    {{ENOTEMPTY}, u"同名的文件夹不是空的。"},
    {{EXDEV}, u"文件单独挂载在其文件夹中（与文件夹不在同一个文件系统上），不能替换。"},
    {{EMLINK}, u"文件或文件夹的链接数已达上限。"},
    {{ETXTBSY}, u"文件是一个正在运行的程序，不能写入。"},
    {{EAGAIN, ENOLCK, EDEADLK}, u"文件暂时不能使用，请稍后再试。"},
    {{EINTR}, u"操作被中断，请再试一次。"},
    {{EINVAL}, u"文件系统不接受此文件名或此操作。"},
    {{EOPNOTSUPP, ENOSYS}, u"文件所在的文件系统不支持此操作。"},
    {{EOVERFLOW}, u"文件过大，无法处理。"},
    {{ENOMEM}, u"内存不足。"},
    {{ENXIO, ENODEV, ENOMEDIUM, EMEDIUMTYPE}, u"文件所在的磁盘或设备已不在（U 盘或移动硬盘可能已拔出）。", true},
    // EPIPE from a file, not a pipe: the connection to its file system broke.
    {{ENOTCONN, ESHUTDOWN, ENOLINK, ECOMM, ECONNABORTED, ECONNRESET, ENETRESET, EPROTO, EREMCHG, EPIPE},
     u"文件所在的磁盘或网络共享已断开（U 盘可能已拔出，或网络连接已中断）。", true},
    {{ETIMEDOUT, ETIME, EHOSTDOWN, EHOSTUNREACH, ENETDOWN, ENETUNREACH, ECONNREFUSED, ENONET},
     u"文件所在的网络共享无法访问（服务器没有响应，或网络不通）。", true},
    {{ESTALE}, u"网络上的文件已失效（在服务器上被删除或替换，或网络共享重新连接过），请重新打开文件夹。", true},
    {{EUCLEAN}, u"文件所在磁盘的文件系统已损坏（例如 U 盘未经安全弹出就被拔出），请先检查修复这个磁盘。"},
    {{ENOKEY, EKEYEXPIRED, EKEYREVOKED, EKEYREJECTED}, u"访问网络共享的凭据已失效，请重新登录网络共享。"},
    {{EBADF}, u"文件已关闭或不能以这种方式使用。"},
};

const Reason* reasonOf(int errnum) {
    for (const Reason& reason : kReasons)
        for (const int each : reason.errnums)
            if (each == errnum && each != 0)
                return &reason;
    return nullptr;
}

} // namespace

QString systemErrorText(int errnum) {
    const Reason* reason = reasonOf(errnum);
    return reason ? QString::fromUtf16(reason->text) : QStringLiteral("系统错误（代码 %1）。").arg(errnum);
}

bool isDiskOrShareGone(int errnum) {
    const Reason* reason = reasonOf(errnum);
    return reason && reason->gone;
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
