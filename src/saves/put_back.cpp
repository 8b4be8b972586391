#include "saves/put_back.h"

#include "saves/disk_gone.h"
#include "saves/file_reads.h"
#include "saves/file_writes.h"
#include "saves/foreign_locks.h"
#include "saves/save_notices.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// How much of each file a comparison or a copy holds at once.
constexpr size_t kChunkBytes = 1024 * 1024;

// Reads `size` bytes at `at`; false when the file ends before (errno 0) or a read fails.
bool readExactly(int fd, char* into, size_t size, off_t at) {
    const ssize_t got = readFully(fd, into, size, at);
    if (got >= 0 && size_t(got) < size)
        errno = 0;
    return got >= 0 && size_t(got) == size;
}

// How the content of a target written in place compares with the copies kept before.
struct Comparison {
    enum Kind { Old, New, PartWritten, Changed, Stopped, Failed } kind = Changed;
    off_t restoreEnd = 0; // the old content differs from the file only before this offset
    int error = 0;        // for Failed
};

// Compares the file `now` with the old content and the new: it is the old, the new, what a write in place
// stopped part-way leaves (new bytes up to some point, old ones after), or something else.
Comparison compareWithCopies(int now, int old, qint64 oldSize, int fresh, qint64 newSize, const std::atomic<bool>* stop) {
    struct stat status {};
    if (::fstat(now, &status) != 0)
        return {Comparison::Failed, 0, errno};
    const qint64 nowSize = status.st_size;
    const qint64 inAll = std::min({nowSize, oldSize, newSize});
    std::vector<char> a(kChunkBytes), b(kChunkBytes), c(kChunkBytes);
    qint64 same = -1;     // where `now` first differs from the new content
    qint64 lastDiff = -1; // where `now` last differs from the old content, within both
    for (qint64 at = 0; at < nowSize;) {
        if (stop && stop->load())
            return {Comparison::Stopped};
        // A stretch where all three are holes reads as zeros in each, and differs nowhere.
        if (const qint64 holeEnd = std::min(inAll, std::min({dataFrom(now, at), dataFrom(old, at), dataFrom(fresh, at)}));
            holeEnd > at) {
            at = holeEnd;
            continue;
        }
        const size_t n = size_t(std::min<qint64>(qint64(kChunkBytes), nowSize - at));
        if (!readExactly(now, a.data(), n, at))
            return errno == 0 ? Comparison{Comparison::Changed} : Comparison{Comparison::Failed, 0, errno};
        const size_t oldN = size_t(std::clamp<qint64>(oldSize - at, 0, qint64(n)));
        const size_t freshN = size_t(std::clamp<qint64>(newSize - at, 0, qint64(n)));
        if (!readExactly(old, b.data(), oldN, at) || !readExactly(fresh, c.data(), freshN, at))
            return {Comparison::Failed, 0, errno == 0 ? EIO : errno};
        if (same < 0 && (freshN < n || std::memcmp(a.data(), c.data(), n) != 0)) {
            size_t i = 0;
            while (i < freshN && a[i] == c[i])
                ++i;
            same = at + qint64(i);
        }
        if (oldN > 0 && std::memcmp(a.data(), b.data(), oldN) != 0) {
            size_t i = oldN;
            while (a[i - 1] == b[i - 1])
                --i;
            lastDiff = at + qint64(i) - 1;
        }
        at += qint64(n);
    }
    if (same < 0)
        same = nowSize;
    if (nowSize == oldSize && lastDiff < 0)
        return {Comparison::Old};
    if (nowSize == newSize && same == nowSize)
        return {Comparison::New};
    bool part = false;
    if (nowSize > oldSize)
        part = same == nowSize;
    else if (nowSize == oldSize)
        part = lastDiff + 1 <= same;
    return {part ? Comparison::PartWritten : Comparison::Changed, off_t(lastDiff + 1)};
}

// The pieces old content is put back in: a write within a page is never cut short by the process's end.
constexpr off_t kPageBytes = 4096;

// Copies the bytes from `begin` to `end` of `from` over `to`, from the end back, a page at a time.
bool copyRangeBackwards(int from, int to, off_t begin, off_t end) {
    std::vector<char> buffer(kChunkBytes);
    for (off_t chunkEnd = end; chunkEnd > begin;) {
        const off_t chunkStart = std::max<off_t>(begin, chunkEnd - off_t(kChunkBytes));
        if (!readExactly(from, buffer.data(), size_t(chunkEnd - chunkStart), chunkStart)) {
            if (errno == 0)
                errno = EIO;
            return false;
        }
        for (off_t pieceEnd = chunkEnd; pieceEnd > chunkStart;) {
            const off_t pieceStart = std::max<off_t>(chunkStart, (pieceEnd - 1) / kPageBytes * kPageBytes);
            if (!writeAll(to, buffer.data() + (pieceStart - chunkStart), size_t(pieceEnd - pieceStart), pieceStart))
                return false;
            pieceEnd = pieceStart;
        }
        chunkEnd = chunkStart;
    }
    return true;
}

// Puts the old content back where it differs (before `restoreEnd`, and past the file's end): what the new
// content added beyond the old length goes first, the rest from the end back, so that a put-back cut short
// leaves what a write in place stopped part-way does.
bool restoreOld(int old, qint64 oldSize, int target, off_t restoreEnd) {
    struct stat status {};
    if (::fstat(target, &status) != 0)
        return false;
    if (status.st_size > oldSize && !cutAt(target, off_t(oldSize)))
        return false;
    const off_t ends = std::min<off_t>(status.st_size, off_t(oldSize));
    return copyRange(old, target, ends, off_t(oldSize)) &&
           copyRangeBackwards(old, target, 0, std::min<off_t>(restoreEnd, off_t(oldSize))) && cutAt(target, off_t(oldSize)) &&
           ::fsync(target) == 0;
}

} // namespace

Outcome sayKept(int entry, const QString& text) {
    if (say(text))
        markReported(entry);
    return Outcome::Stays;
}

Outcome finishWriteInPlace(int entry, const QString& entryPath, const EntryContent& content, int folder,
                           const QString& folderPath, const std::atomic<bool>* stop) {
    const QString path = QDir::toNativeSeparators(folderPath + u'/' + QFile::decodeName(content.targetName));
    const QString copy = QDir::toNativeSeparators(entryPath + u'/' + QLatin1String(kOldCopyFile));
    auto kept = [&](const QString& text) { return sayKept(entry, text); };
    auto notRestored = [&](int errnum) {
        return kept(QStringLiteral("上次保存“%1”时未能完成，保存前的内容未能恢复（%2），保存在“%3”中。")
                        .arg(path, systemErrorText(errnum), copy));
    };
    // Written only through the file the save wrote: no link followed, its device and node checked.
    FileDescriptor target(::openat(folder, content.targetName.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    int writeRefused = 0;
    if (!target.isOpen() && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
        writeRefused = errno;
        target.reset(::openat(folder, content.targetName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    }
    struct stat status {};
    if (!target.isOpen() && errno != ENOENT && errno != ELOOP && errno != ENOTDIR && errno != ENXIO)
        return notRestored(errno);
    if (!target.isOpen() || ::fstat(target.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        quint64(status.st_dev) != content.targetDev || quint64(status.st_ino) != content.targetIno)
        return kept(QStringLiteral("上次保存“%1”时未能完成；此后这个名称已被改名、删除或换成了别的文件，未作恢复，"
                                   "此文件的其他名称（硬链接）下可能仍是写到一半的内容。保存前的内容保存在“%2”中。")
                        .arg(path, copy));
    // Another save of the file, or another program, holds it: the entry waits for a later run.
    if ((::flock(target.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) || heldByAnotherProgram(target.get()))
        return Outcome::Stays;
    const FileDescriptor oldFile(::openat(entry, kOldCopyFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const FileDescriptor newFile(::openat(entry, kNewCopyFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!oldFile.isOpen() || !newFile.isOpen())
        return notRestored(errno);
    const Comparison compared =
        compareWithCopies(target.get(), oldFile.get(), content.oldSize, newFile.get(), content.newSize, stop);
    switch (compared.kind) {
    case Comparison::Old:
    case Comparison::New:
        return Outcome::Done;
    case Comparison::Stopped:
        return Outcome::Stays;
    case Comparison::Failed:
        return notRestored(compared.error);
    case Comparison::Changed:
        return kept(QStringLiteral("上次保存“%1”时未能完成；此文件此后已被修改，未作恢复。保存前的内容保存在“%2”中。").arg(path, copy));
    case Comparison::PartWritten:
        break;
    }
    if (writeRefused != 0)
        return notRestored(writeRefused);
    if (!restoreOld(oldFile.get(), content.oldSize, target.get(), compared.restoreEnd))
        return notRestored(errno);
    // Put back whether or not the notice still reaches the user.
    static_cast<void>(say(QStringLiteral("上次保存“%1”时未能完成，已恢复保存前的内容。").arg(path)));
    return Outcome::Done;
}

} // namespace qm
