#include "saves/disk_gone.h"

#include "saves/file_descriptor.h"
#include "saves/file_reads.h"
#include "saves/same_file.h"
#include "saves/file_replacement.h"
#include "saves/save_target.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QScopeGuard>
#include <QStringList>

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

// The mounts the program met on the way to the folders it saves into or keeps its files in, by the path of their
// root, oldest first: what the record in the user's home holds each time they are asked for (so that a run knows
// what an earlier one or another instance learned), with what this run learned and let go of.
struct KnownMounts {
    QMutex mutex;
    QStringList roots;
    QStringList forgotten;
};
KnownMounts& knownMounts() {
    static KnownMounts* const known = new KnownMounts;
    return *known;
}

// The record: its first line, then each root's path in hexadecimal digits, a line each; at most so many roots.
constexpr char kMountRecordHeading[] = "quillmere mounts";
constexpr qsizetype kMaxKnownMounts = 64;
constexpr qint64 kMaxMountRecordBytes = sizeof kMountRecordHeading + kMaxKnownMounts * (2 * PATH_MAX + 1);

// In the data folder's place in the home whatever XDG_DATA_HOME says, so that a data folder moved onto a share
// is still known to lie beneath it once the share is gone.
QString mountRecordFolder() {
    return QDir::homePath() + QStringLiteral("/.local/share/quillmere");
}
QString mountRecordPath() {
    return mountRecordFolder() + QStringLiteral("/mounts");
}

QStringList parseMountRecord(const QByteArray& bytes) {
    QStringList roots;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.value(0) != kMountRecordHeading)
        return roots;
    for (const QByteArray& line : lines.mid(1)) {
        const QByteArray path = QByteArray::fromHex(line);
        if (path.startsWith('/') && path.toHex() == line && !roots.contains(QFile::decodeName(path)))
            roots << QFile::decodeName(path);
    }
    return roots;
}

// What the record of `roots` holds, the oldest let go of beyond the most it keeps.
QByteArray mountRecordText(const QStringList& roots) {
    QByteArray bytes = QByteArray(kMountRecordHeading) + '\n';
    for (const QString& root : roots.mid(std::max<qsizetype>(0, roots.size() - kMaxKnownMounts)))
        bytes += QFile::encodeName(root).toHex() + '\n';
    return bytes;
}

// The roots known: what the record holds now, in its order, then what this run learned that it does not; `known.mutex` held.
QStringList& rootsLocked(KnownMounts& known) {
    QStringList roots = parseMountRecord(readRegularFile(mountRecordPath(), kMaxMountRecordBytes).value_or(QByteArray()));
    for (const QString& root : std::as_const(known.forgotten))
        roots.removeAll(root);
    for (const QString& root : std::as_const(known.roots))
        if (!roots.contains(root))
            roots << root;
    while (roots.size() > kMaxKnownMounts)
        roots.removeFirst();
    known.roots = roots;
    return known.roots;
}

QStringList knownRoots() {
    KnownMounts& known = knownMounts();
    const QMutexLocker lock(&known.mutex);
    return rootsLocked(known);
}

// Writes the record anew: what it holds now (another instance's learning among it) with what this run learned
// and let go of, through the replacement on the record's turn.
void writeMountRecord() {
    // What the record's own save meets is learned, not written again.
    if (FileReplacement::writingOwnRecord)
        return;
    FileReplacement::writingOwnRecord = true;
    const auto done = qScopeGuard([] { FileReplacement::writingOwnRecord = false; });
    if (!makeOwnFolder(mountRecordFolder()))
        return;
    QStringList roots, forgotten;
    {
        KnownMounts& known = knownMounts();
        const QMutexLocker lock(&known.mutex);
        roots = rootsLocked(known);
        forgotten = known.forgotten;
    }
    saveAddingToWhatIsRead(mountRecordPath(), {}, [&](FileReplacement& file) {
        if (!file.openTarget(nullptr, FileReplacement::LockWait::WaitForTurn))
            return false;
        QStringList merged =
            parseMountRecord(file.target() >= 0 ? readOpenedFile(file.target(), kMaxMountRecordBytes).value_or(QByteArray()) : QByteArray());
        for (const QString& root : roots)
            if (!merged.contains(root))
                merged << root;
        for (const QString& root : forgotten)
            merged.removeAll(root);
        return !(file.open(nullptr) && file.write(mountRecordText(merged), nullptr) && file.commit(nullptr));
    });
}

// Whether the mount whose root was at `root` is gone: the path leads, no link followed, to an empty folder on its
// parent's device (no mount's root), as a mount point is left once its disk is unmounted.
bool mountGoneAt(const QString& root) {
    FileDescriptor at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const QByteArray& name : QFile::encodeName(root).split('/')) {
        if (name.isEmpty())
            continue;
        at.reset(at.isOpen() ? ::openat(at.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1);
        if (!at.isOpen())
            return false;
    }
    struct stat here {}, above {};
    if (!at.isOpen() || ::fstat(at.get(), &here) != 0 || ::fstatat(at.get(), "..", &above, 0) != 0 || above.st_dev != here.st_dev)
        return false;
    const std::optional<std::vector<QByteArray>> names = namesIn(at.get());
    return names && names->empty();
}

// The roots known on the way to the folder (the folder itself among them) whose mount is gone.
QStringList goneRootsOn(const QString& folderPath) {
    QStringList gone;
    for (const QString& root : knownRoots())
        if ((folderPath == root || folderPath.startsWith(root + u'/')) && mountGoneAt(root))
            gone << root;
    return gone;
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

QString errorTextIn(const QString& folder, int errnum) {
    return isDiskOrShareGone(errnum) && !folder.isEmpty() ? goneText(folder, errnum) : systemErrorText(errnum);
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

void rememberMountsOn(const QString& folderPath) {
    const QByteArray encoded = QFile::encodeName(folderPath);
    if (!encoded.startsWith('/'))
        return;
    FileDescriptor at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat above {}, here {};
    if (!at.isOpen() || ::fstat(at.get(), &above) != 0)
        return;
    // Each folder on the way whose device is not its parent's is the root of a mount.
    QByteArray path;
    QStringList found;
    for (const QByteArray& name : encoded.split('/')) {
        if (name.isEmpty() || name == ".")
            continue;
        FileDescriptor next(name == ".." ? -1 : ::openat(at.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen() || ::fstat(next.get(), &here) != 0)
            break;
        path += '/' + name;
        if (here.st_dev != above.st_dev)
            found << QFile::decodeName(path);
        at = std::move(next);
        above = here;
    }
    bool learned = false;
    {
        KnownMounts& known = knownMounts();
        const QMutexLocker lock(&known.mutex);
        QStringList& roots = rootsLocked(known);
        for (const QString& root : found) {
            if (roots.contains(root))
                continue;
            roots << root;
            known.forgotten.removeAll(root);
            learned = true;
        }
    }
    if (learned)
        writeMountRecord();
}

bool mountGoneOn(const QString& folderPath) {
    return !goneRootsOn(folderPath).isEmpty();
}

QString folderShownNotMounted(const QString& path) {
    const std::optional<SaveLocation> location = locateForSave(path);
    return location && mountGoneOn(location->folderPath) ? location->folderPath : QString();
}

void saveIntoFolderAllTheSame(const QString& folderPath) {
    const QStringList gone = goneRootsOn(folderPath);
    if (gone.isEmpty())
        return;
    {
        KnownMounts& known = knownMounts();
        const QMutexLocker lock(&known.mutex);
        for (const QString& root : gone) {
            rootsLocked(known).removeAll(root);
            known.forgotten << root;
        }
    }
    writeMountRecord();
}

bool makeOwnFolder(const QString& path) {
    // Looked for as a save looks for its folder: the path after the links, as far as it leads.
    QString folderOfFile;
    const std::optional<SaveLocation> location = locateForSave(path + QStringLiteral("/.quillmere-place"), nullptr, &folderOfFile);
    const QString folder = location ? location->folderPath : folderOfFile;
    if (folder.isEmpty() || mountGoneOn(folder))
        return false;
    struct stat status {};
    if (!QDir().mkpath(path) || ::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    rememberMountsOn(folder);
    return true;
}

void forgetLearnedMountsForTests() {
    KnownMounts& known = knownMounts();
    const QMutexLocker lock(&known.mutex);
    known.roots.clear();
    known.forgotten.clear();
}

QString notMountedText(const QString& folder) {
    return QStringLiteral("文件夹“%1”所在的磁盘或网络共享没有挂载（U 盘可能已拔出，或网络共享已断开），本次未保存。"
                          "请插回 U 盘或重新连接网络共享后再试。")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace qm
