#include "saves/disk_gone.h"

#include "saves/file_descriptor.h"
#include "saves/file_reads.h"
#include "saves/same_file.h"
#include "saves/save_journal.h"
#include "saves/save_target.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// What each error says, and whether it is a disk or share gone (a read or write error too, which a stick
// pulled out gives), said of what lies on it: the file (文件所在的…), or a folder named (文件夹“…”所在的…).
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
    {{ENXIO, ENODEV, ENOMEDIUM, EMEDIUMTYPE}, u"磁盘或设备已不在（U 盘或移动硬盘可能已拔出）。", true},
    // EPIPE from a file, not a pipe: the connection to its file system broke.
    {{ENOTCONN, ESHUTDOWN, ENOLINK, ECOMM, ECONNABORTED, ECONNRESET, ENETRESET, EPROTO, EREMCHG, EPIPE},
     u"磁盘或网络共享已断开（U 盘可能已拔出，或网络连接已中断）。", true},
    {{ETIMEDOUT, ETIME, EHOSTDOWN, EHOSTUNREACH, ENETDOWN, ENETUNREACH, ECONNREFUSED, ENONET},
     u"网络共享无法访问（服务器没有响应，或网络不通）。", true},
    {{ESTALE}, u"网络共享重新连接过，或文件在服务器上被删除、替换，已失效，请重新打开文件夹。", true},
    {{EUCLEAN}, u"文件所在磁盘的文件系统已损坏（例如 U 盘未经安全弹出就被拔出），请先检查修复这个磁盘。"},
    {{ENOKEY, EKEYEXPIRED, EKEYREVOKED, EKEYREJECTED}, u"访问网络共享的凭据已失效，请重新登录网络共享。"},
    {{EBADF}, u"文件已关闭或不能以这种方式使用。"},
};

// What this process knows of where folders lie: the program's own folders by path, each with the device it was
// last found on, and the folders the user chose to save into all the same.
struct KnownFolders {
    QMutex mutex;
    QMap<QString, quint64> own;
    QSet<QString> chosen;
};
KnownFolders& knownFolders() {
    static KnownFolders* const known = new KnownFolders;
    return *known;
}

QMap<QString, quint64> ownFolders() {
    KnownFolders& known = knownFolders();
    const QMutexLocker lock(&known.mutex);
    return known.own;
}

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
    if (!reason)
        return QStringLiteral("系统错误（代码 %1）。").arg(errnum);
    return (reason->gone ? QStringLiteral("文件所在的") : QString()) + QString::fromUtf16(reason->text);
}

QString goneText(const QString& folder, int errnum) {
    const Reason* reason = reasonOf(errnum);
    return QStringLiteral("文件夹“%1”所在的").arg(QDir::toNativeSeparators(folder)) +
           QString::fromUtf16(reason && reason->gone ? reason->text : reasonOf(ENOTCONN)->text);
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

QString goneReason(int folder, const QString& folderPath, std::initializer_list<int> held) {
    if (folder < 0)
        return {};
    if (const int lost = unreachable(folder, ""); isDiskOrShareGone(lost))
        return goneText(folderPath, lost);
    // fsync reaches the disk or share through the file's own handle, past what a driver keeps in memory.
    for (const int file : held)
        if (file >= 0 && ::fsync(file) != 0 && isDiskOrShareGone(errno))
            return goneText(folderPath, errno);
    return {};
}

bool failedStep(QString* error, int folder, const QString& folderPath, std::initializer_list<int> held) {
    if (const QString gone = goneReason(folder, folderPath, held); !gone.isEmpty() && error)
        *error = gone;
    return false;
}

bool notMountedNow(const QString& path, quint64 device, QString* beneath, const QString& along) {
    const QByteArray encoded = QFile::encodeName(path);
    if (!encoded.startsWith('/'))
        return false;
    QList<QByteArray> bound;
    for (const QByteArray& name : QFile::encodeName(along).split('/'))
        if (!name.isEmpty() && name != ".")
            bound << name;
    // The path walked as far as it leads, no link followed (a link on it tells nothing of a mount).
    FileDescriptor at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    QByteArray reached, missing;
    qsizetype depth = 0;
    for (const QByteArray& name : encoded.split('/')) {
        if (name.isEmpty() || name == ".")
            continue;
        // Beyond where it parts from `along`, what the path leads to is no folder of `along`'s.
        if (!along.isEmpty() && (depth >= bound.size() || bound[depth] != name))
            return false;
        ++depth;
        FileDescriptor next(::openat(at.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen()) {
            if (errno != ENOENT)
                return false;
            missing = name;
            break;
        }
        at = std::move(next);
        reached += '/' + name;
    }
    struct stat here {}, above {};
    if (!at.isOpen() || ::fstat(at.get(), &here) != 0 || quint64(here.st_dev) == device ||
        ::fstatat(at.get(), "..", &above, 0) != 0 || above.st_dev != here.st_dev)
        return false;
    const std::optional<std::vector<QByteArray>> names = namesIn(at.get());
    if (!names || !names->empty())
        return false;
    if (beneath)
        *beneath = QFile::decodeName(missing.isEmpty() ? reached : reached + '/' + missing);
    return true;
}

bool journalShowsNotMounted(const QString& folderPath) {
    {
        KnownFolders& known = knownFolders();
        const QMutexLocker lock(&known.mutex);
        if (known.chosen.contains(folderPath))
            return false;
    }
    std::vector<std::pair<QString, quint64>> places = placesOfThisMachine();
    const QMap<QString, quint64> own = ownFolders();
    for (auto at = own.cbegin(); at != own.cend(); ++at)
        places.emplace_back(at.key(), at.value());
    // Each path is walked only along the save's own (a share that hangs elsewhere is never met).
    for (const auto& [path, device] : places) {
        QString beneath;
        if (notMountedNow(path, device, &beneath, folderPath) && (folderPath == beneath || folderPath.startsWith(beneath + u'/')))
            return true;
    }
    return false;
}

QString folderShownNotMounted(const QString& path) {
    const std::optional<SaveLocation> location = locateForSave(path);
    return location && journalShowsNotMounted(location->folderPath) ? location->folderPath : QString();
}

void saveIntoFolderAllTheSame(const QString& folderPath) {
    KnownFolders& known = knownFolders();
    const QMutexLocker lock(&known.mutex);
    known.chosen.insert(folderPath);
}

bool makeOwnFolder(const QString& path) {
    const QMap<QString, quint64> own = ownFolders();
    if (const auto found = own.constFind(path); found != own.cend() && notMountedNow(path, *found))
        return false;
    struct stat status {};
    if (!QDir().mkpath(path) || ::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    KnownFolders& known = knownFolders();
    const QMutexLocker lock(&known.mutex);
    known.own.insert(path, quint64(status.st_dev));
    return true;
}

QString notMountedText(const QString& folder) {
    return QStringLiteral("文件夹“%1”所在的磁盘或网络共享没有挂载（U 盘可能已拔出，或网络共享已断开），本次未保存。"
                          "请插回 U 盘或重新连接网络共享后再试。")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace qm
