#include "saves/recorded_nodes.h"

#include "saves/file_limits.h"
#include "saves/file_reads.h"
#include "saves/own_folders.h"
#include "saves/same_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>

namespace qm {

namespace {

bool isIntent(const QByteArray& identity) {
    return identity.mid(1, 5) == " ? ? ";
}

QByteArray turnDigest(const QByteArray& content) {
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).left(16).toHex();
}

// Whether `name`, the node `node`, is the turn file recorded as `recorded` (`unreadable`: why it cannot be read).
bool isRecordedTurn(int folder, const QByteArray& name, int node, const QByteArray& recorded, int* unreadable) {
    const FileDescriptor file(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) {
        // Another's file this user may not read, a link or something not to be opened is not it.
        if (errno != ENOENT && errno != ELOOP && errno != ENXIO && errno != EACCES && errno != EPERM)
            *unreadable = errno;
        return false;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        *unreadable = errno;
        return false;
    }
    if (!S_ISREG(status.st_mode) || !sameFile(file.get(), node))
        return false;
    const std::optional<QByteArray> content = readFileStart(file.get(), kMaxLockFileBytes);
    if (!content) {
        *unreadable = errno;
        return false;
    }
    const QList<QByteArray> fields = recorded.split(' ');
    return fields.value(1) == QByteArray::number(status.st_dev) && fields.value(3) == turnDigest(*content);
}

bool isTime(const QByteArray& text) {
    const QList<QByteArray> parts = text.split('.');
    return parts.size() == 2 && parseNumber(parts[0]) && parseNumber(parts[1]) && parts[1].size() <= 9;
}

bool isDigest(const QByteArray& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The node a recorded identity names, without what it held.
QByteArray nodePart(const QByteArray& identity) {
    return identity.split(' ').mid(0, 4).join(' ');
}

// The bytes of a file its digest takes in: with its size and time of last write they tell the file, and a save of a
// large workbook onto a slow share does not read it all back.
constexpr quint64 kHeldDigestBytes = 64 * 1024;

// What the open node holds now, asked afresh: "SIZE:SECONDS.NANOSECONDS:DIGEST", the digest of a file's first bytes
// (kHeldDigestBytes, no further than the size it shows) or of a folder's names; empty where it cannot be read
// (`unreadable` says why) or is larger than `most`.
QByteArray heldBy(int fd, int* unreadable, quint64 most) {
    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_TYPE | STATX_SIZE | STATX_MTIME,
                &status) != 0) {
        *unreadable = errno;
        return {};
    }
    if (status.stx_size > most)
        return {};
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (S_ISDIR(status.stx_mode)) {
        std::optional<std::vector<QByteArray>> names = namesIn(fd);
        if (!names) {
            *unreadable = errno;
            return {};
        }
        std::sort(names->begin(), names->end());
        for (const QByteArray& name : *names)
            digest.addData(QByteArrayView(name.constData(), name.size() + 1)); // each name with its ending zero
    } else if (S_ISREG(status.stx_mode)) {
        std::vector<char> first(size_t(std::min(status.stx_size, kHeldDigestBytes)));
        const ssize_t got = readFully(fd, first.data(), first.size(), 0);
        if (got < 0)
            *unreadable = errno;
        if (got != ssize_t(first.size()))
            return {};
        digest.addData(QByteArrayView(first.data(), got));
    } else {
        return {};
    }
    return QByteArray::number(quint64(status.stx_size)) + ':' + QByteArray::number(qint64(status.stx_mtime.tv_sec)) + '.' +
           QByteArray::number(status.stx_mtime.tv_nsec) + ':' + digest.result().left(16).toHex();
}

bool isHeld(const QByteArray& text) {
    const QList<QByteArray> parts = text.split(':');
    return parts.size() == 3 && parseNumber(parts[0]) && isTime(parts[1]) && isDigest(parts[2]);
}

// Whether the node `node` of `name`, of identity `identity` and not the node `recorded` names, is what the save
// made all the same: of its kind, on its device and of its birth (where one was recorded), holding what the save
// last knew it to hold. A file is read through an opening of its own, the node checked.
bool holdsAlike(int folder, const QByteArray& name, int node, const QByteArray& identity, const QByteArray& recorded, int* unreadable) {
    const QList<QByteArray> now = identity.split(' '), then = recorded.split(' ');
    if (then.size() != 5 || now.value(0) != then[0] || now.value(1) != then[1] || (then[3] != "-" && now.value(3) != then[3]))
        return false;
    FileDescriptor file;
    if (then[0] == "f") {
        file.reset(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!file.isOpen() || !sameFile(file.get(), node))
            return false;
    }
    // Read only as far as the size the save recorded: whatever else stands there is not read through.
    return heldBy(file.isOpen() ? file.get() : node, unreadable, then[4].split(':').value(0).toULongLong()) == then[4];
}

// How much earlier than a save's clock a file system may date what the save made (its coarse steps).
constexpr qint64 kClockSlackSeconds = 2;

// Whether the open node is what a save killed after recording `intent` may have left: of that kind, made
// since, and empty (a folder is removed only while nothing is in it).
bool isIntended(int fd, const QByteArray& intent, int* unreadable) {
    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE | STATX_NLINK | STATX_CTIME | STATX_BTIME,
                &status) != 0) {
        *unreadable = errno;
        return false;
    }
    const qint64 since = intent.mid(6).split('.').value(0).toLongLong() - kClockSlackSeconds;
    const bool folder = intent.startsWith('d');
    if (folder ? !S_ISDIR(status.stx_mode) : !(S_ISREG(status.stx_mode) && status.stx_size == 0 && status.stx_nlink == 1))
        return false;
    if (!(status.stx_mask & STATX_CTIME) || status.stx_ctime.tv_sec < since)
        return false;
    return !(status.stx_mask & STATX_BTIME) || status.stx_btime.tv_sec >= since;
}

} // namespace

std::optional<quint64> parseNumber(const QByteArray& text) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.isEmpty() || text.size() > 20 || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

bool isRecordedName(const QByteArray& name) {
    const QList<QByteArray> parts = name.split('/');
    if (parts.size() > 2)
        return false;
    for (const QByteArray& part : parts)
        if (part.isEmpty() || part == "." || part == ".." || part.contains('\0'))
            return false;
    return true;
}

QByteArray identityOf(int fd, int* unreadable) {
    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &status) != 0) {
        if (unreadable)
            *unreadable = errno;
        return {};
    }
    if (!(status.stx_mask & STATX_TYPE) || !(status.stx_mask & STATX_INO))
        return {};
    const char kind = S_ISDIR(status.stx_mode) ? 'd' : S_ISREG(status.stx_mode) ? 'f' : 0;
    if (kind == 0)
        return {};
    const QByteArray born = (status.stx_mask & STATX_BTIME) ? QByteArray::number(qint64(status.stx_btime.tv_sec)) + '.' +
                                                                  QByteArray::number(status.stx_btime.tv_nsec)
                                                            : QByteArray("-");
    return QByteArray(1, kind) + ' ' + QByteArray::number(makedev(status.stx_dev_major, status.stx_dev_minor)) + ' ' +
           QByteArray::number(status.stx_ino) + ' ' + born;
}

QByteArray intentOf(bool folder) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return QByteArray(folder ? "d" : "f") + " ? ? " + QByteArray::number(qint64(now.tv_sec)) + '.' + QByteArray::number(quint64(now.tv_nsec));
}

QByteArray heldIdentityOf(int fd, const QByteArray& recorded) {
    int unreadable = 0;
    const QByteArray node = identityOf(fd, &unreadable);
    const QByteArray held = !node.isEmpty() && node == nodePart(recorded) ? heldBy(fd, &unreadable, ~quint64(0)) : QByteArray();
    return held.isEmpty() ? QByteArray() : node + ' ' + held;
}

bool isNodeOf(const QByteArray& recorded, int fd) {
    const QByteArray node = identityOf(fd);
    return !node.isEmpty() && node == nodePart(recorded);
}

QByteArray turnIdentityOf(int fd, const QByteArray& content) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return "t " + QByteArray::number(status.st_dev) + ' ' + QByteArray::number(status.st_ino) + ' ' + turnDigest(content);
}

bool isIdentity(const QByteArray& text) {
    const QList<QByteArray> fields = text.split(' ');
    if (fields.size() < 4 || (fields[0] != "d" && fields[0] != "f" && fields[0] != "t"))
        return false;
    if (fields[1] == "?" && fields[2] == "?")
        return fields.size() == 4 && isTime(fields[3]);
    if (fields[0] == "t")
        return fields.size() == 4 && parseNumber(fields[1]) && parseNumber(fields[2]) && isDigest(fields[3]);
    return fields.size() <= 5 && parseNumber(fields[1]) && parseNumber(fields[2]) && (fields[3] == "-" || isTime(fields[3])) &&
           (fields.size() == 4 || isHeld(fields[4]));
}

namespace {

Standing standingOnce(int folder, const QByteArray& name, const std::vector<QByteArray>& identities, FileDescriptor* opened) {
    FileDescriptor node(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!node.isOpen())
        return errno == ENOENT ? Standing::Gone : errno == ENOTDIR ? Standing::Other : Standing::Unknown;
    struct statx status {};
    if (::statx(node.get(), "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_TYPE, &status) != 0)
        return Standing::Unknown;
    // A look that fails (the disk gone meanwhile) leaves the name unknown, never taken for something else.
    int unreadable = 0;
    const QByteArray identity = identityOf(node.get(), &unreadable);
    bool unproved = false;
    for (const QByteArray& recorded : identities) {
        const bool turn = recorded.startsWith('t');
        const bool intent = isIntent(recorded);
        const bool same = turn     ? !intent && isRecordedTurn(folder, name, node.get(), recorded, &unreadable)
                          : intent ? isIntended(node.get(), recorded, &unreadable)
                                   : !identity.isEmpty() && (identity == nodePart(recorded) ||
                                                             holdsAlike(folder, name, node.get(), identity, recorded, &unreadable));
        if (same) {
            if (opened)
                *opened = std::move(node);
            return Standing::Recorded;
        }
        // Without a birth time, a node of its kind on its device may be it, numbered afresh.
        const QList<QByteArray> fields = recorded.split(' ');
        unproved = unproved || (!turn && !intent && fields.value(3) == "-" && identity.startsWith(fields[0] + ' ' + fields[1] + ' '));
    }
    if (unreadable != 0) {
        errno = unreadable;
        return Standing::Unknown;
    }
    return unproved ? Standing::Unproved : Standing::Other;
}

// How many times a name is looked at whose node answered "no such file" through its opening.
constexpr int kStandingLooks = 3;

} // namespace

Standing standingOf(int folder, const QByteArray& name, const std::vector<QByteArray>& identities, FileDescriptor* opened) {
    // A node another machine removed since its opening answers "no such file" where the mount asks the share by
    // name (keeping nothing in memory): the name is looked at again, and what it holds now is what stands there.
    for (int look = 1;; ++look) {
        const Standing standing = standingOnce(folder, name, identities, opened);
        if (standing != Standing::Unknown || errno != ENOENT || look == kStandingLooks)
            return standing;
    }
}

std::vector<MadeName> madeNames(const std::vector<MadeItem>& made) {
    std::vector<MadeName> names;
    auto named = [&](const QString& base, const QByteArray& name) -> MadeName& {
        for (MadeName& each : names)
            if (each.base == base && each.name == name)
                return each;
        names.push_back({base, name, {}, false, {}});
        return names.back();
    };
    for (const MadeItem& item : made) {
        const QList<QByteArray> parts = item.name.split('/');
        MadeName& top = named(item.base, parts[0]);
        if (parts.size() == 1) {
            top.identities.push_back(item.identity);
            top.made = top.made || !isIntent(item.identity);
            continue;
        }
        auto in = std::find_if(top.inside.begin(), top.inside.end(), [&](const auto& each) { return each.first == parts[1]; });
        if (in == top.inside.end())
            in = top.inside.insert(top.inside.end(), {parts[1], {}});
        in->second.push_back(item.identity);
    }
    return names;
}

FileDescriptor openMadeBase(const QString& base, int place) {
    if (base.isEmpty() && place < 0) {
        errno = ENODEV;
        return {};
    }
    if (base.isEmpty())
        return FileDescriptor(::fcntl(place, F_DUPFD_CLOEXEC, 0));
    // A folder of the user's own that is gone (the runtime folder after a restart) took what was made in it along.
    if (!keptFromOthers(base)) {
        struct stat status {};
        errno = ::lstat(QFile::encodeName(base).constData(), &status) != 0 && errno == ENOENT ? ENOENT : EACCES;
        return {};
    }
    return FileDescriptor(::open(QFile::encodeName(base).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace qm
