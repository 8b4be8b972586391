#include "saves/save_leftovers.h"

#include "saves/foreign_locks.h"
#include "saves/machine_identity.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace qm {

namespace {

constexpr char kMarker[] = "quillmere-";
constexpr int kUniqueLetters = 6;
// An entry the start could not make sense of is set aside under this prefix, and left to the user.
constexpr char kDamaged[] = "damaged-";
// The files of a journal entry: the folder the save writes into; what the save made; for a write in
// place, the copies of the old and the new content and the record of the file they belong to (written
// last); and the mark of an entry whose old content the user was told about. Each is written under its
// name and ".part" first, and renamed into its name once it is on the disk.
constexpr char kPlaceFile[] = "place";
constexpr char kMadeFile[] = "made";
constexpr char kOldCopy[] = "old";
constexpr char kNewCopy[] = "new";
constexpr char kRecord[] = "record";
constexpr char kReported[] = "reported";
constexpr char kPart[] = ".part";
// The most a record of an entry takes (a few lines).
constexpr qint64 kMaxRecordBytes = 64 * 1024;
// How much of each file a comparison or a copy holds at once.
constexpr size_t kChunkBytes = 1024 * 1024;

// In the order an entry is removed: whatever part of it a kill leaves is an entry still, the record going
// before the copies it stands for, and what was made before the place it was made in.
const char* const kEntryFiles[] = {kReported, kRecord, kOldCopy, kNewCopy, kMadeFile, kPlaceFile};

// Takes an exclusive lock (flock) on the open file without waiting: false while another holds it, and
// where the file system keeps no such locks (nothing then tells that no save is using it).
bool lockIfUnused(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

QByteArray uniqueLetters() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray ending;
    for (int i = 0; i < kUniqueLetters; ++i)
        ending += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
    return ending;
}

std::optional<quint64> parseNumber(const QByteArray& text);

// An entry's name: "quillmere-XXXXXX.TAG.MADE", the tag saying which process of which machine and boot
// made it (processNameTag) and MADE when, in seconds since 1970 by that machine's clock, so that both are
// known from the moment the entry is made; `maker` and `made` are then those. The program's earlier
// versions named "quillmere-XXXXXX.TAG" (`made` then 0) and "quillmere-XXXXXX" (no maker).
bool isEntryName(const QByteArray& name, std::optional<ProcessIdentity>* maker = nullptr, qint64* made = nullptr) {
    const qsizetype start = qsizetype(sizeof kMarker - 1);
    const qsizetype end = start + kUniqueLetters;
    if (!name.startsWith(kMarker) || name.size() < end)
        return false;
    for (qsizetype i = start; i < end; ++i) {
        const char c = name.at(i);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    std::optional<ProcessIdentity> process;
    std::optional<quint64> when = 0;
    if (name.size() > end) {
        const QByteArray tag = name.mid(end + 1);
        const qsizetype last = tag.lastIndexOf('.');
        if (name.at(end) != '.' ||
            (!(process = processFromNameTag(tag)) && (!(process = processFromNameTag(tag.left(last))) || !(when = parseNumber(tag.mid(last + 1))))))
            return false;
    }
    if (maker)
        *maker = process;
    if (made)
        *made = qint64(*when);
    return true;
}

// Whether a journal entry that no save holds is this process's to finish, `maker` having made it at `made`:
// one of this machine's, made before its last start, or by a process of it that is gone, or by this process
// itself (a save of its own that is over). An entry of another machine, whose locks are not seen here,
// may be at work this moment, and one of a process that cannot be looked for may be too: each is left
// to its own machine's next start or save. So is an entry of this machine id and another boot made since
// this boot began: that boot had not ended, so it is a clone's (a machine copied with its id).
bool isOursToFinish(const ProcessIdentity& maker, qint64 made, const MachineIdentity& self) {
    if (self.machine.isEmpty() || self.boot.isEmpty() || maker.machine != self.machine)
        return false;
    if (maker.boot != self.boot)
        return made < self.bootStart;
    return isThisProcess(maker) || isGone(maker);
}

bool isEntryFile(const QByteArray& name) {
    for (const char* known : kEntryFiles)
        if (name == known || name == QByteArray(known) + kPart)
            return true;
    return false;
}

QByteArray number(quint64 value) {
    return QByteArray::number(value);
}

// A decimal number written by this program, and nothing else.
std::optional<quint64> parseNumber(const QByteArray& text) {
    if (text.isEmpty() || text.size() > 20)
        return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

// Bytes written as hexadecimal digits by this program, and nothing else.
std::optional<QByteArray> parseHex(const QByteArray& text) {
    if (text.size() % 2 != 0)
        return std::nullopt;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    return QByteArray::fromHex(text);
}

// Whether a name recorded for a file made is one name, or a folder's name and one name in it.
bool isRecordedName(const QByteArray& name) {
    const QList<QByteArray> parts = name.split('/');
    if (parts.size() > 2)
        return false;
    for (const QByteArray& part : parts)
        if (part.isEmpty() || part == "." || part == ".." || part.contains('\0'))
            return false;
    return true;
}

// The names in an open folder (read from a descriptor of its own, so that `folder` stays as it is);
// nothing when it cannot be read.
std::optional<std::vector<QByteArray>> namesIn(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return std::nullopt;
    }
    std::vector<QByteArray> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const bool whole = errno == 0;
    ::closedir(dir);
    return whole ? std::optional(std::move(names)) : std::nullopt;
}

// What tells an open folder or regular file from every other: its kind, device and node, and its
// birth time where the file system keeps one (so that a node number used again for a file made later
// is not taken for it). Empty for anything else.
// `unreadable` takes the error where the node cannot be looked at (its disk or share gone).
QByteArray identityOf(int fd, int* unreadable = nullptr) {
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
    const QByteArray born = (status.stx_mask & STATX_BTIME)
                                ? QByteArray::number(qint64(status.stx_btime.tv_sec)) + '.' + number(status.stx_btime.tv_nsec)
                                : QByteArray("-");
    return QByteArray(1, kind) + ' ' + number(makedev(status.stx_dev_major, status.stx_dev_minor)) + ' ' +
           number(status.stx_ino) + ' ' + born;
}

// What a save records before it makes a folder or a file, in place of its identity until it is made:
// the kind and the time ("d ? ? SECONDS.NANOSECONDS").
QByteArray intentOf(bool folder) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return QByteArray(folder ? "d" : "f") + " ? ? " + QByteArray::number(qint64(now.tv_sec)) + '.' + number(quint64(now.tv_nsec));
}

bool isIntent(const QByteArray& identity) {
    return identity.mid(1, 5) == " ? ? ";
}

// A turn file's name is the same for every save of every machine, a node number freed by one save's turn
// file is soon used again for another's, and a share that numbers its nodes by name shows the turn's name
// as another node than the file the save made under a name of its own: a turn file is known by its
// content ("t DEVICE NODE DIGEST", the digest of what the save wrote in it, which names the save). Its
// intent ("t ? ? TIME") never stands for what is in the name: an empty turn file may be another
// machine's, just made.
QByteArray turnDigest(const QByteArray& content) {
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).left(16).toHex();
}

QByteArray turnIdentityOf(int fd, const QByteArray& content) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return "t " + number(status.st_dev) + ' ' + number(status.st_ino) + ' ' + turnDigest(content);
}

// Whether `name` of the open folder, the node `node` (opened without following a link), is the turn file
// recorded as `recorded`: a regular file holding what was written. `unreadable` takes the error where it
// cannot be opened or read (its disk or share gone).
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
    return fields.value(1) == number(status.st_dev) && fields.value(3) == turnDigest(*content);
}

bool isTime(const QByteArray& text) {
    const QList<QByteArray> parts = text.split('.');
    return parts.size() == 2 && parseNumber(parts[0]) && parseNumber(parts[1]) && parts[1].size() <= 9;
}

bool isIdentity(const QByteArray& text) {
    const QList<QByteArray> fields = text.split(' ');
    if (fields.size() != 4 || (fields[0] != "d" && fields[0] != "f" && fields[0] != "t"))
        return false;
    if (fields[1] == "?" && fields[2] == "?")
        return isTime(fields[3]);
    if (fields[0] == "t")
        return parseNumber(fields[1]) && parseNumber(fields[2]) && fields[3].size() == 32 &&
               std::all_of(fields[3].begin(), fields[3].end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    return parseNumber(fields[1]) && parseNumber(fields[2]) && (fields[3] == "-" || isTime(fields[3]));
}

// Reads `size` bytes at `at`; false when the file ends before (errno 0) or a read fails.
bool readAll(int fd, char* into, size_t size, off_t at) {
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::pread(fd, into + done, size - done, at + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = 0;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

bool syncFolder(int folder) {
    const FileDescriptor synced(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return synced.isOpen() && ::fsync(synced.get()) == 0;
}

// Writes a small file of the open folder whole: under a name of its own first, then renamed into its
// name, so that the name holds either the old bytes or the new ones; with `sync`, the file and the
// folder on the disk (a killed process's writes are kept by the system without it, a lost power's not).
bool writeWhole(int folder, const char* name, const QByteArray& bytes, bool sync = true) {
    const QByteArray part = QByteArray(name) + kPart;
    ::unlinkat(folder, part.constData(), 0);
    const FileDescriptor file(::openat(folder, part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isOpen() || !writeAll(file.get(), bytes.constData(), size_t(bytes.size()), 0) || (sync && ::fsync(file.get()) != 0) ||
        ::renameat(folder, part.constData(), folder, name) != 0)
        return false;
    return !sync || syncFolder(folder);
}

QByteArray fieldsText(const QList<QPair<QByteArray, QByteArray>>& fields) {
    QByteArray bytes;
    for (const auto& [key, value] : fields)
        bytes += key + '=' + value + '\n';
    return bytes;
}

// A small file of "key=value" lines holding exactly `keys`; nothing when it is anything else.
std::optional<QMap<QByteArray, QByteArray>> parseFields(const QByteArray& bytes, const QList<QByteArray>& keys) {
    if (!bytes.endsWith('\n'))
        return std::nullopt;
    QMap<QByteArray, QByteArray> fields;
    const QList<QByteArray> lines = bytes.left(bytes.size() - 1).split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype at = line.indexOf('=');
        if (at <= 0 || !keys.contains(line.left(at)) || fields.contains(line.left(at)))
            return std::nullopt;
        fields.insert(line.left(at), line.mid(at + 1));
    }
    if (fields.size() != keys.size())
        return std::nullopt;
    return fields;
}

enum class Read { Absent, Read, Unreadable };

// A small file of an entry, read whole from one opening that follows no link.
Read readSmall(int entry, const char* name, QByteArray* bytes) {
    const FileDescriptor file(::openat(entry, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return errno == ENOENT ? Read::Absent : Read::Unreadable;
    std::optional<QByteArray> read = readOpenedFile(file.get(), kMaxRecordBytes);
    if (!read)
        return Read::Unreadable;
    *bytes = std::move(*read);
    return Read::Read;
}

// What a save recorded making: `name` in the target's folder (`base` empty) or in the folder `base`.
struct MadeItem {
    QString base;
    QByteArray name;
    QByteArray identity;
};

// An entry of the journal as read.
struct EntryContent {
    bool hasPlace = false;
    QString placePath;
    quint64 placeDev = 0, placeIno = 0;
    std::vector<MadeItem> made;
    bool hasRecord = false;
    QByteArray targetName;
    quint64 targetDev = 0, targetIno = 0;
    qint64 oldSize = 0, newSize = 0;
    bool reported = false;
};

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// What a damaged entry was about, as far as it could be read: the file, else its folder, else nothing.
struct About {
    QString path;
    bool isFile = false;
};

// Reads the open entry; nothing when it is damaged (`about` then says what it was about).
std::optional<EntryContent> readEntry(int entry, About* about) {
    EntryContent content;
    const std::optional<std::vector<QByteArray>> names = namesIn(entry);
    if (!names)
        return std::nullopt;
    bool damaged = false;
    for (const QByteArray& name : *names)
        damaged = damaged || !isEntryFile(name);

    QByteArray bytes;
    switch (readSmall(entry, kPlaceFile, &bytes)) {
    case Read::Absent:
        break;
    case Read::Unreadable:
        return std::nullopt;
    case Read::Read: {
        const auto fields = parseFields(bytes, {"path", "dev", "ino"});
        const std::optional<QByteArray> path = fields ? parseHex(fields->value("path")) : std::nullopt;
        const std::optional<quint64> dev = fields ? parseNumber(fields->value("dev")) : std::nullopt;
        const std::optional<quint64> ino = fields ? parseNumber(fields->value("ino")) : std::nullopt;
        if (!path || !dev || !ino || !path->startsWith('/'))
            return std::nullopt;
        content.hasPlace = true;
        content.placePath = QString::fromUtf8(*path);
        content.placeDev = *dev;
        content.placeIno = *ino;
        *about = {native(content.placePath), false};
        break;
    }
    }

    bytes.clear();
    switch (readSmall(entry, kRecord, &bytes)) {
    case Read::Absent:
        break;
    case Read::Unreadable:
        return std::nullopt;
    case Read::Read: {
        const auto fields = parseFields(bytes, {"name", "dev", "ino", "old", "new"});
        const std::optional<QByteArray> name = fields ? parseHex(fields->value("name")) : std::nullopt;
        const std::optional<quint64> dev = fields ? parseNumber(fields->value("dev")) : std::nullopt;
        const std::optional<quint64> ino = fields ? parseNumber(fields->value("ino")) : std::nullopt;
        const std::optional<quint64> oldSize = fields ? parseNumber(fields->value("old")) : std::nullopt;
        const std::optional<quint64> newSize = fields ? parseNumber(fields->value("new")) : std::nullopt;
        if (!name || !dev || !ino || !oldSize || !newSize || !content.hasPlace || name->isEmpty() || name->contains('/') ||
            name->contains('\0') || *name == "." || *name == ".." || *oldSize > quint64(LLONG_MAX) ||
            *newSize > quint64(LLONG_MAX))
            return std::nullopt;
        content.hasRecord = true;
        content.targetName = *name;
        content.targetDev = *dev;
        content.targetIno = *ino;
        content.oldSize = qint64(*oldSize);
        content.newSize = qint64(*newSize);
        *about = {native(content.placePath + u'/' + QFile::decodeName(*name)), true};
        // The record is written after the copies were on the disk: they are there, whole.
        for (const auto& [copy, size] : {std::pair{kOldCopy, content.oldSize}, std::pair{kNewCopy, content.newSize}}) {
            struct stat status {};
            if (::fstatat(entry, copy, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) || status.st_size != size)
                return std::nullopt;
        }
        break;
    }
    }

    bytes.clear();
    switch (readSmall(entry, kMadeFile, &bytes)) {
    case Read::Absent:
        break;
    case Read::Unreadable:
        return std::nullopt;
    case Read::Read: {
        if (!content.hasPlace || !bytes.endsWith('\n'))
            return std::nullopt;
        for (const QByteArray& line : bytes.left(bytes.size() - 1).split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 6)
                return std::nullopt;
            const QByteArray identity = fields.mid(0, 4).join(' ');
            const std::optional<QByteArray> name = parseHex(fields[4]);
            const std::optional<QByteArray> base = fields[5] == "-" ? std::optional<QByteArray>(QByteArray()) : parseHex(fields[5]);
            if (!isIdentity(identity) || !name || !isRecordedName(*name) || !base ||
                (!base->isEmpty() && !base->startsWith('/')))
                return std::nullopt;
            content.made.push_back({QFile::decodeName(*base), *name, identity});
        }
        break;
    }
    }

    // (A mark without a record is what a removal stopped part-way leaves: nothing to tell.)
    struct stat reported {};
    content.reported = content.hasRecord && ::fstatat(entry, kReported, &reported, AT_SYMLINK_NOFOLLOW) == 0;
    if (damaged)
        return std::nullopt;
    return content;
}

// How much earlier than a save's clock a file system may date what the save made (its clock's coarse
// steps).
constexpr qint64 kClockSlackSeconds = 2;

// Whether the open node is what a save that recorded `intent` and was killed before it could record
// what it made may have left: of that kind, made no earlier than the intent, and empty (a file of one
// name and no byte, a folder is removed only while nothing is in it). Nothing went into it yet.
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

// What stands in a name a save recorded making.
enum class Standing {
    Gone,     // nothing
    Recorded, // the node recorded, or what a save killed after recording only its intent may have left
    Other,    // something else
    Unknown,  // it cannot be looked at (errno says why): its disk or share gone, say
};

// Looks at `name` of the open folder without following a link, against what a save recorded of it
// (`identities`: one node, or, where an exchange brought the old target out into that name, two; or
// only the intent to make it). `opened` is the node, where it is the one recorded.
Standing standingOf(int folder, const QByteArray& name, const std::vector<QByteArray>& identities, FileDescriptor* opened = nullptr) {
    FileDescriptor node(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!node.isOpen())
        return errno == ENOENT ? Standing::Gone : errno == ENOTDIR ? Standing::Other : Standing::Unknown;
    struct statx status {};
    if (::statx(node.get(), "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_TYPE, &status) != 0)
        return Standing::Unknown;
    // A look that fails on the way (the disk or share gone meanwhile) leaves the name unknown: never
    // taken for something else, which would let go of what the save made.
    int unreadable = 0;
    const QByteArray identity = identityOf(node.get(), &unreadable);
    for (const QByteArray& recorded : identities) {
        const bool turn = recorded.startsWith('t');
        const bool same = turn ? !isIntent(recorded) && isRecordedTurn(folder, name, node.get(), recorded, &unreadable)
                          : isIntent(recorded) ? isIntended(node.get(), recorded, &unreadable)
                                               : !identity.isEmpty() && identity == recorded;
        if (same) {
            if (opened)
                *opened = std::move(node);
            return Standing::Recorded;
        }
    }
    if (unreadable != 0) {
        errno = unreadable;
        return Standing::Unknown;
    }
    return Standing::Other;
}

// The names an entry recorded that lie directly in a folder (the target's, `base` empty, or a folder of
// the user's own), each with the identities recorded of it, and what it holds that the save made.
struct MadeName {
    QString base;
    QByteArray name;
    std::vector<QByteArray> identities;
    bool made = false; // recorded as made, not only intended
    std::vector<std::pair<QByteArray, std::vector<QByteArray>>> inside;
};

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

// Opens the folder a recorded name lies in: the target's (`place`, not open where it is not the folder
// recorded), or a folder of the user's own that nobody else may change on the way.
FileDescriptor openMadeBase(const QString& base, int place) {
    if (base.isEmpty() && place < 0) {
        errno = ENODEV;
        return {};
    }
    if (base.isEmpty())
        return FileDescriptor(::fcntl(place, F_DUPFD_CLOEXEC, 0));
    if (!keptFromOthers(base)) {
        errno = EACCES;
        return {};
    }
    return FileDescriptor(::open(QFile::encodeName(base).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Removes the regular files directly in the open folder.
void removeFilesIn(int folder) {
    const std::optional<std::vector<QByteArray>> names = namesIn(folder);
    if (!names)
        return;
    for (const QByteArray& name : *names) {
        struct stat status {};
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            ::unlinkat(folder, name.constData(), 0);
    }
}

// Something a save made that the sweep leaves where it is, for the user to be told.
struct Leftover {
    enum Why {
        Unrecognised, // its folder is not to be found, or not proved to be the one the save wrote into
        Replaced,     // its name now leads to something else
        NotRemoved,   // it is the node recorded, and could not be removed (`errnum`)
        Unreachable,  // its name cannot be looked at, nor removed: its disk or share is gone still
    };
    QString path;
    bool folder = false;
    Why why = NotRemoved;
    int errnum = 0;
};

// Removes what an entry recorded making, where it still is and each name only while the node there,
// opened without following a link, is the node recorded: a file in a folder made first, then the folder
// (only once nothing else is in it). `place` is the target's folder (its path `placePath`), not open
// where it is not the folder recorded (moved, not mounted now, or mounted again under a new device):
// nothing there can then be proved to be what was made. What the save recorded making and is not proved
// gone comes back, to be named to the user.
std::vector<Leftover> removeMade(const std::vector<MadeItem>& items, int place, const QString& placePath) {
    std::vector<Leftover> left;
    for (const MadeName& made : madeNames(items)) {
        const bool folder = !made.identities.empty() && made.identities.front().startsWith('d');
        const QString path = native((made.base.isEmpty() ? placePath : made.base) + u'/' + QFile::decodeName(made.name));
        // Only what the save recorded having made is named: a name of which only the intent was
        // recorded may never have been made by it.
        auto leave = [&](Leftover::Why why, int errnum = 0) {
            if (made.made || why == Leftover::Unreachable)
                left.push_back({path, folder, why, errnum});
        };
        const FileDescriptor base = openMadeBase(made.base, place);
        if (!base.isOpen()) {
            // A folder of the user's own that is gone (the runtime folder after a restart) took it along.
            if (made.base.isEmpty() || errno != ENOENT)
                leave(Leftover::Unrecognised);
            continue;
        }
        FileDescriptor node;
        switch (standingOf(base.get(), made.name, made.identities, &node)) {
        case Standing::Gone:
            continue;
        case Standing::Other:
            // A turn file's name is every save's: another save's turn there is no leftover of this one.
            if (!made.identities.front().startsWith('t'))
                leave(Leftover::Replaced);
            continue;
        case Standing::Unknown:
            leave(Leftover::Unreachable, errno);
            continue;
        case Standing::Recorded:
            break;
        }
        struct stat status {};
        const bool isFolder = ::fstat(node.get(), &status) == 0 && S_ISDIR(status.st_mode);
        for (const auto& [name, identities] : made.inside) {
            FileDescriptor file;
            if (isFolder && standingOf(node.get(), name, identities, &file) == Standing::Recorded &&
                namesFile(node.get(), name.constData(), file.get()))
                ::unlinkat(node.get(), name.constData(), identities.front().startsWith('d') ? AT_REMOVEDIR : 0);
        }
        // A folder for libraries also holds what a library made there for itself while it wrote
        // (libxlsxwriter's "tmp.XXXXXX", named only for a moment, left by a kill in that moment). Once
        // it is proved the folder made (not only one made after the intent), the user's own and of mode
        // 0700, nobody else can have put anything in it: its files go too.
        if (isFolder && !made.base.isEmpty() && status.st_uid == ::geteuid() && (status.st_mode & 07777) == 0700 &&
            std::find(made.identities.begin(), made.identities.end(), identityOf(node.get())) != made.identities.end())
            removeFilesIn(node.get());
        if (!namesFile(base.get(), made.name.constData(), node.get()))
            leave(Leftover::Replaced);
        else if (::unlinkat(base.get(), made.name.constData(), isFolder ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT)
            leave(isDiskOrShareGone(errno) ? Leftover::Unreachable : Leftover::NotRemoved, errno);
    }
    return left;
}

// What the user is told of something a save made and the sweep left: where it lies, why it is left.
QString leftoverText(const QString& folderPath, const Leftover& left) {
    const QString kind = left.folder ? QStringLiteral("文件夹") : QStringLiteral("文件");
    const QString start = QStringLiteral("上次保存到文件夹“%1”时未能完成，留下的临时%2“%3”").arg(native(folderPath), kind, left.path);
    switch (left.why) {
    case Leftover::Unrecognised:
        return start + QStringLiteral("未作删除：现在找不到它所在的文件夹，或那里的磁盘、网络共享此后重新连接过，无法确认那里同名的%1"
                                      "就是那次保存留下的。如果它还在，请自行删除。")
                           .arg(kind);
    case Leftover::Replaced:
        return start + QStringLiteral("未作删除：这个名称下现在已不是那次保存建立的%1（它可能已被移走或替换）。请查看后自行处理。").arg(kind);
    case Leftover::NotRemoved:
    case Leftover::Unreachable:
        break;
    }
    const QString why = left.errnum == ENOTEMPTY || left.errnum == EEXIST ? QStringLiteral("其中还有别的文件。") : systemErrorText(left.errnum);
    return start + QStringLiteral("未能删除：%1请查看后自行删除。").arg(why);
}

// Removes an entry of the journal (opened as `entry`): the record first, without which what is left is
// no longer a write to be undone, then its other files and the entry itself.
void removeEntry(int journal, const QByteArray& name, int entry) {
    for (const char* file : kEntryFiles) {
        ::unlinkat(entry, file, 0);
        ::unlinkat(entry, (QByteArray(file) + kPart).constData(), 0);
    }
    if (namesFile(journal, name.constData(), entry))
        ::unlinkat(journal, name.constData(), AT_REMOVEDIR);
}

struct Notices {
    QMutex mutex;
    std::function<bool(const QString&)> handler;
    QStringList kept;
};

// Never destroyed: the start's work may still be at a share that hangs as the program ends.
Notices& notices() {
    static Notices* const n = new Notices;
    return *n;
}

// Gives the user a notice; false where it will not reach them (the program is ending).
[[nodiscard]] bool say(const QString& text) {
    Notices& n = notices();
    std::function<bool(const QString&)> handler;
    {
        const QMutexLocker lock(&n.mutex);
        handler = n.handler;
        if (!handler)
            n.kept << text;
    }
    return !handler || handler(text);
}

// Where the open file next holds data from `at` on (beyond, a hole); `at` itself where the file system
// cannot tell.
qint64 dataFrom(int fd, qint64 at) {
    const off_t found = ::lseek(fd, off_t(at), SEEK_DATA);
    if (found >= 0)
        return found;
    return errno == ENXIO ? LLONG_MAX : at;
}

// Copies the bytes from `begin` to `end` of `from` over those of `to`, a part at a time.
bool copyRange(int from, int to, off_t begin, off_t end) {
    std::vector<char> buffer(kChunkBytes);
    for (off_t at = begin; at < end;) {
        const size_t n = size_t(std::min<off_t>(off_t(kChunkBytes), end - at));
        if (!readAll(from, buffer.data(), n, at)) {
            if (errno == 0)
                errno = EIO;
            return false;
        }
        if (!writeAll(to, buffer.data(), n, at))
            return false;
        at += off_t(n);
    }
    return true;
}

// Copies the whole of `from` into the new, empty file `to`, and syncs it: the stretches that hold data,
// a part at a time; its holes are left holes.
bool copyIntoNewFile(int from, int to) {
    struct stat status {};
    if (::fstat(from, &status) != 0)
        return false;
    for (qint64 at = 0; at < status.st_size;) {
        at = std::min<qint64>(dataFrom(from, at), status.st_size);
        const off_t hole = ::lseek(from, off_t(at), SEEK_HOLE);
        const qint64 end = std::min<qint64>(hole > at ? hole : status.st_size, status.st_size);
        if (!copyRange(from, to, off_t(at), off_t(end)))
            return false;
        at = end;
    }
    return ::ftruncate(to, status.st_size) == 0 && ::fsync(to) == 0;
}

// How the content of a target written in place compares with the copies kept before.
struct Comparison {
    enum Kind { Old, New, PartWritten, Changed, Stopped, Failed } kind = Changed;
    off_t restoreEnd = 0; // the old content differs from the file only before this offset
    int error = 0;        // for Failed
};

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load();
}

// Compares the file `now` with the old content and the new, a part at a time: the file is the old
// content, or the new, or what a write in place of the new over the old leaves when it stops part-way
// (the new bytes from the start up to some point and the old ones after it, the file as long as the
// old one, or as far as the new bytes reached beyond it), or something else.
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
        if (stopped(stop))
            return {Comparison::Stopped};
        // A stretch where all three are holes reads as zeros in each, and differs nowhere.
        if (const qint64 holeEnd = std::min(inAll, std::min({dataFrom(now, at), dataFrom(old, at), dataFrom(fresh, at)}));
            holeEnd > at) {
            at = holeEnd;
            continue;
        }
        const size_t n = size_t(std::min<qint64>(qint64(kChunkBytes), nowSize - at));
        if (!readAll(now, a.data(), n, at))
            return errno == 0 ? Comparison{Comparison::Changed} : Comparison{Comparison::Failed, 0, errno};
        const size_t oldN = size_t(std::clamp<qint64>(oldSize - at, 0, qint64(n)));
        const size_t freshN = size_t(std::clamp<qint64>(newSize - at, 0, qint64(n)));
        if (!readAll(old, b.data(), oldN, at) || !readAll(fresh, c.data(), freshN, at))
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

// The pieces old content is put back in: a write within one page is never cut short by the process's
// end.
constexpr off_t kPageBytes = 4096;

// Copies the bytes from `begin` to `end` of `from` over those of `to`, from the end back to the start,
// a page at a time.
bool copyRangeBackwards(int from, int to, off_t begin, off_t end) {
    std::vector<char> buffer(kChunkBytes);
    for (off_t chunkEnd = end; chunkEnd > begin;) {
        const off_t chunkStart = std::max<off_t>(begin, chunkEnd - off_t(kChunkBytes));
        if (!readAll(from, buffer.data(), size_t(chunkEnd - chunkStart), chunkStart)) {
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

// Puts the old content back over a file a write in place left part-written, writing only where they
// differ (before `restoreEnd`, and past where the file ends), at the old length. What the new content
// added beyond the old length goes first, and the rest is written from the end back to the start: a
// put-back cut short at any point (the program ended) leaves new content from the start up to some
// point and old content after it, as a write in place stopped part-way does, and the next run puts it
// back.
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

enum class Outcome {
    Done,  // nothing more to do: the entry goes
    Stays, // the entry stays: its old content, the user told where, or its write in place for a later run
};

// Marks an entry whose old content the user was told about, so that it is said once, and lets go of
// what it recorded making, which has been removed where it could be.
void markReported(int entry) {
    writeWhole(entry, kReported, {});
    ::unlinkat(entry, kMadeFile, 0);
}

// What a write in place whose save was killed asks for: the old content put back where the file was
// left part-written; where that cannot be done, the user is told where the old content is.
Outcome finishWriteInPlace(int entry, const QString& entryPath, const EntryContent& content, int folder,
                           const QString& folderPath, const std::atomic<bool>* stop) {
    const QString path = native(folderPath + u'/' + QFile::decodeName(content.targetName));
    const QString copy = native(entryPath + u'/' + QLatin1String(kOldCopy));
    // Said once: marked as said where the notice reaches the user, else said at the next run.
    auto kept = [&](const QString& text) {
        if (say(text))
            markReported(entry);
        return Outcome::Stays;
    };
    auto notRestored = [&](int errnum) {
        return kept(QStringLiteral("上次保存“%1”时未能完成，保存前的内容未能恢复（%2），保存在“%3”中。")
                        .arg(path, systemErrorText(errnum), copy));
    };
    // The file named is the file the save wrote: opened without following a link and checked by its
    // device and node. Where the name now leads elsewhere, nothing is written through it.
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
    const FileDescriptor oldFile(::openat(entry, kOldCopy, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const FileDescriptor newFile(::openat(entry, kNewCopy, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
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

// The journal opened, or not open where it cannot be had.
FileDescriptor openJournal(QString* path) {
    *path = saveJournalFolder();
    if (path->isEmpty())
        return {};
    FileDescriptor journal(::open(QFile::encodeName(*path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!journal.isOpen() || ::fstat(journal.get(), &status) != 0 || status.st_uid != ::geteuid() || (status.st_mode & 077))
        return {};
    return journal;
}

// Sets a damaged entry aside in the journal under a name of its own, and says so once, naming where it
// lies now and, as far as it could be read, which file or folder it was about.
void setAside(int journal, const QString& journalPath, const QByteArray& name, const About& about) {
    QByteArray aside = kDamaged + name;
    bool moved = false;
    for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
        moved = ::renameat2(journal, name.constData(), journal, aside.constData(), RENAME_NOREPLACE) == 0;
        if (!moved && errno != EEXIST)
            break;
        if (!moved)
            aside = kDamaged + name + '-' + uniqueLetters();
    }
    const QString where = native(journalPath + u'/' + QFile::decodeName(moved ? aside : name));
    QString text;
    if (about.path.isEmpty())
        text = QStringLiteral("数据文件夹中有一条未完成保存的记录已损坏，无法判断它属于哪个文件，未作恢复或清理，"
                              "原样保留在“%1”中，请查看后自行删除。")
                   .arg(where);
    else if (about.isFile)
        text = QStringLiteral("上次保存“%1”时留下的记录已损坏，未作恢复或清理，原样保留在“%2”中，请查看后自行删除。").arg(about.path, where);
    else
        text = QStringLiteral("上次保存到文件夹“%1”时留下的记录已损坏，无法判断它属于哪个文件，未作恢复或清理，"
                              "原样保留在“%2”中，请查看后自行删除。")
                   .arg(about.path, where);
    // A notice that no longer reaches the user (the program is ending) is said by the next start.
    if (!say(text) && moved)
        ::renameat2(journal, aside.constData(), journal, name.constData(), RENAME_NOREPLACE);
}

// Goes through the journal's entries that no save holds, each opened and locked, and read: `finish`
// says whether the entry may go. With `setAsideDamaged`, a damaged entry (or anything else in the
// journal) is set aside and said; without it, left for the start.
void forEachUnusedEntry(bool setAsideDamaged, const std::atomic<bool>* stop,
                        const std::function<Outcome(int entry, const QString& entryPath, const EntryContent& content)>& finish) {
    QString journalPath;
    const FileDescriptor journal = openJournal(&journalPath);
    if (!journal.isOpen())
        return;
    const std::optional<std::vector<QByteArray>> names = namesIn(journal.get());
    if (!names)
        return;
    const MachineIdentity self = thisMachine();
    for (const QByteArray& name : *names) {
        if (stopped(stop))
            return;
        if (name.startsWith(kDamaged))
            continue; // set aside before, and said
        struct stat status {};
        if (::fstatat(journal.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        std::optional<ProcessIdentity> maker;
        qint64 made = 0;
        if (!isEntryName(name, &maker, &made) || !S_ISDIR(status.st_mode)) {
            if (setAsideDamaged)
                setAside(journal.get(), journalPath, name, {});
            continue;
        }
        // An entry of an earlier version that names no maker is taken as this machine's; one that names no
        // time was made, at the latest, when the file system shows its folder last changed.
        if (maker && !isOursToFinish(*maker, made > 0 ? made : qint64(status.st_mtim.tv_sec), self))
            continue;
        const FileDescriptor entry(::openat(journal.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.isOpen()) {
            if (errno != ENOENT && setAsideDamaged)
                setAside(journal.get(), journalPath, name, {});
            continue;
        }
        // An entry a save holds is at work; one that is no longer the entry listed has gone meanwhile.
        struct stat opened {};
        if (::fstat(entry.get(), &opened) != 0 || !sameFile(opened, status) || !lockIfUnused(entry.get()) ||
            !namesFile(journal.get(), name.constData(), entry.get()))
            continue;
        About about;
        const std::optional<EntryContent> content = readEntry(entry.get(), &about);
        if (!content) {
            if (setAsideDamaged)
                setAside(journal.get(), journalPath, name, about);
            continue;
        }
        const QString entryPath = journalPath + u'/' + QFile::decodeName(name);
        switch (finish(entry.get(), entryPath, *content)) {
        case Outcome::Done:
            removeEntry(journal.get(), name, entry.get());
            break;
        case Outcome::Stays:
            break;
        }
    }
}

bool placeIs(const EntryContent& content, const struct stat& folder) {
    return content.hasPlace && content.placeDev == quint64(folder.st_dev) && content.placeIno == quint64(folder.st_ino);
}

// Whether the open folder `now`, found at the path of an entry's folder but not the folder recorded, may be
// the folder beneath a disk or share unmounted since and not back yet, rather than that disk or share mounted
// again: it lies on another device than the one recorded, is no mount's root (the folder above it lies on
// its device), and nothing stands in a name the save recorded making there.
bool mayBeBeneathAGoneShare(const EntryContent& content, int now) {
    struct stat status {}, above {}, there {};
    if (::fstat(now, &status) != 0 || quint64(status.st_dev) == content.placeDev || ::fstatat(now, "..", &above, 0) != 0 ||
        above.st_dev != status.st_dev)
        return false;
    return std::none_of(content.made.begin(), content.made.end(), [&](const MadeItem& item) {
        return item.base.isEmpty() && ::fstatat(now, item.name.split('/').value(0).constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    });
}

// Finishes an entry whose target's folder is open as `folder` (not open: not to be found, or not the
// folder recorded): what it made goes, and a write in place is finished. What it made and is not proved
// gone is named to the user; only then, or once it is gone, does the entry go.
Outcome finishEntry(int entry, const QString& entryPath, const EntryContent& content, int folder, const QString& folderPath,
                    const std::atomic<bool>* stop) {
    const std::vector<Leftover> left = removeMade(content.made, folder, folderPath);
    // What lies on a disk or share gone still waits, said nothing of, for a save or start once it is back.
    if (content.reported ||
        std::any_of(left.begin(), left.end(), [](const Leftover& l) { return l.why == Leftover::Unreachable; }))
        return Outcome::Stays;
    if (content.hasRecord && folder < 0) {
        QString text = QStringLiteral("上次保存“%1”时未能完成，现在找不到它所在的文件夹，未作恢复。保存前的内容保存在“%2”中。")
                           .arg(native(content.placePath + u'/' + QFile::decodeName(content.targetName)),
                                native(entryPath + u'/' + QLatin1String(kOldCopy)));
        for (const Leftover& l : left)
            text += QStringLiteral("那次保存留下的临时%1“%2”也未作删除，如果它还在，请自行删除。")
                        .arg(l.folder ? QStringLiteral("文件夹") : QStringLiteral("文件"), l.path);
        if (say(text))
            markReported(entry);
        return Outcome::Stays;
    }
    for (const Leftover& l : left)
        if (!say(leftoverText(folderPath, l)))
            return Outcome::Stays;
    if (!content.hasRecord)
        return Outcome::Done;
    const Outcome outcome = finishWriteInPlace(entry, entryPath, content, folder, folderPath, stop);
    if (outcome == Outcome::Stays)
        ::unlinkat(entry, kMadeFile, 0); // removed above where it could be, the rest named; the record stays
    return outcome;
}

} // namespace

QByteArray uniqueName(const QByteArray& prefix) {
    return prefix + uniqueLetters();
}

QByteArray saveWorkName(const QByteArray& name, bool shortForm) {
    QByteArray start = '.' + name + '.' + kMarker;
    if (shortForm || start.size() + kUniqueLetters > NAME_MAX)
        start = QByteArray(".") + kMarker;
    return start + uniqueLetters();
}

SaveJournalEntry::~SaveJournalEntry() {
    if (!kept_)
        remove();
}

bool SaveJournalEntry::leftBehind() const {
    std::vector<MadeItem> items;
    for (const Made& m : made_)
        items.push_back({m.base, m.name, m.identity});
    for (const MadeName& made : madeNames(items)) {
        const FileDescriptor base = openMadeBase(made.base, place_.get());
        if (!base.isOpen()) {
            if (errno == ENOENT)
                continue;
            return true;
        }
        const Standing standing = standingOf(base.get(), made.name, made.identities);
        if (standing == Standing::Recorded || standing == Standing::Unknown)
            return true;
    }
    return false;
}

QString saveJournalFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        return {};
    const QString program = data + QStringLiteral("/quillmere");
    QDir().mkpath(program);
    const QString journal = program + QStringLiteral("/unfinished-saves");
    ::mkdir(QFile::encodeName(journal).constData(), 0700);
    struct stat status {};
    if (!keptFromOthers(journal) || ::lstat(QFile::encodeName(journal).constData(), &status) != 0 ||
        status.st_uid != ::geteuid() || (status.st_mode & 077))
        return {};
    return journal;
}

bool SaveJournalEntry::open(int folder, const QString& folderPath) {
    struct stat place {};
    if (::fstat(folder, &place) != 0)
        return false;
    QString journalPath;
    const FileDescriptor journal = openJournal(&journalPath);
    if (!journal.isOpen())
        return false;
    const QByteArray tag = processNameTag(thisProcess());
    const QByteArray made = number(quint64(std::max<qint64>(1, QDateTime::currentSecsSinceEpoch())));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QByteArray name = kMarker + uniqueLetters() + (tag.isEmpty() ? QByteArray() : '.' + tag + '.' + made);
        if (::mkdirat(journal.get(), name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        FileDescriptor entry(::openat(journal.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // Held while the save works. Where the journal's file system keeps no such locks, no entry can
        // be told from a killed save's, and none is ever swept.
        if (!entry.isOpen() || !lockIfUnused(entry.get()) || !namesFile(journal.get(), name.constData(), entry.get())) {
            if (entry.isOpen() && namesFile(journal.get(), name.constData(), entry.get()))
                ::unlinkat(journal.get(), name.constData(), AT_REMOVEDIR);
            return false;
        }
        if (!writeWhole(entry.get(), kPlaceFile,
                        fieldsText({{"path", folderPath.toUtf8().toHex()}, {"dev", number(place.st_dev)}, {"ino", number(place.st_ino)}}),
                        false)) {
            removeEntry(journal.get(), name, entry.get());
            return false;
        }
        entry_ = std::move(entry);
        place_.reset(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        name_ = name;
        path_ = journalPath + u'/' + QFile::decodeName(name);
        return true;
    }
    return false;
}

bool SaveJournalEntry::record(const QByteArray& name, const QByteArray& identity, const QString& base, bool another) {
    if (!entry_.isOpen() || identity.isEmpty() || !isRecordedName(name))
        return false;
    const std::vector<Made> before = made_;
    const auto same = std::find_if(made_.begin(), made_.end(), [&](const Made& m) { return m.base == base && m.name == name; });
    if (same != made_.end() && !another)
        same->identity = identity;
    else
        made_.push_back({base, name, identity});
    QByteArray bytes;
    for (const Made& m : made_)
        bytes += m.identity + ' ' + m.name.toHex() + ' ' + (m.base.isEmpty() ? QByteArray("-") : QFile::encodeName(m.base).toHex()) + '\n';
    if (writeWhole(entry_.get(), kMadeFile, bytes, false))
        return true;
    made_ = before;
    return false;
}

bool SaveJournalEntry::recordIntent(const QByteArray& name, bool folder, const QString& base) {
    return record(name, intentOf(folder), base, false);
}

bool SaveJournalEntry::recordMade(const QByteArray& name, int made, const QString& base) {
    return record(name, identityOf(made), base, false);
}

bool SaveJournalEntry::recordTurnIntent(const QByteArray& name) {
    QByteArray intent = intentOf(false);
    intent[0] = 't';
    return record(name, intent, {}, false);
}

bool SaveJournalEntry::recordTurn(const QByteArray& name, int made, const QByteArray& content) {
    const QByteArray identity = turnIdentityOf(made, content);
    return !identity.isEmpty() && record(name, identity, {}, false);
}

bool SaveJournalEntry::recordExchanged(const QByteArray& name, int file) {
    return record(name, identityOf(file), {}, true);
}

bool SaveJournalEntry::sync() {
    if (!entry_.isOpen())
        return false;
    for (const char* name : {kPlaceFile, kMadeFile}) {
        const FileDescriptor file(::openat(entry_.get(), name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!file.isOpen() || ::fsync(file.get()) != 0)
            return false;
    }
    return syncFolder(entry_.get());
}

bool SaveJournalEntry::keepForWriteInPlace(const QByteArray& name, int target, int newFile, QString* error) {
    auto fail = [&](int errnum) {
        if (error)
            *error = QStringLiteral("保存前的内容的副本未能存入“%1”：%2").arg(native(path_), systemErrorText(errnum));
        return false;
    };
    struct stat status {}, fresh {};
    if (!entry_.isOpen() || ::fstat(target, &status) != 0 || ::fstat(newFile, &fresh) != 0)
        return fail(entry_.isOpen() ? errno : ENOENT);
    for (const auto& [copy, from] : {std::pair{kOldCopy, target}, std::pair{kNewCopy, newFile}}) {
        ::unlinkat(entry_.get(), copy, 0);
        const FileDescriptor file(::openat(entry_.get(), copy, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.isOpen() || !copyIntoNewFile(from, file.get()))
            return fail(errno);
    }
    if (!writeWhole(entry_.get(), kRecord,
                    fieldsText({{"name", name.toHex()},
                                {"dev", number(status.st_dev)},
                                {"ino", number(status.st_ino)},
                                {"old", number(status.st_size)},
                                {"new", number(fresh.st_size)}})))
        return fail(errno);
    return true;
}

QString SaveJournalEntry::oldCopyPath() const {
    return path_ + u'/' + QLatin1String(kOldCopy);
}

void SaveJournalEntry::remove() {
    if (!entry_.isOpen())
        return;
    ::unlinkat(entry_.get(), kRecord, 0);
    if (leftBehind()) {
        // The write in place, if any, is over: only what is left to remove stays recorded.
        for (const char* copy : {kOldCopy, kNewCopy})
            ::unlinkat(entry_.get(), copy, 0);
        entry_.reset();
        return;
    }
    QString journalPath;
    const FileDescriptor journal = openJournal(&journalPath);
    if (journal.isOpen())
        removeEntry(journal.get(), name_, entry_.get());
    entry_.reset();
}

void sweepSaveFolder(int folder, const QString& folderPath) {
    struct stat place {};
    if (::fstat(folder, &place) != 0)
        return;
    forEachUnusedEntry(false, nullptr, [&](int entry, const QString& entryPath, const EntryContent& content) {
        if (!content.hasPlace)
            return Outcome::Done; // killed before it named its folder: nothing of it is anywhere
        if (content.reported)
            return Outcome::Stays; // left for the user
        if (placeIs(content, place))
            return finishEntry(entry, entryPath, content, folder, folderPath, nullptr);
        // The folder's path, not its node: a stick or share mounted again since (under a new device), or
        // another folder put in its place. Nothing there is proved to be what the save made: it is named.
        // The folder beneath a share still gone says nothing of it: the entry waits for the share.
        if (!content.hasRecord && content.placePath == folderPath)
            return mayBeBeneathAGoneShare(content, folder) ? Outcome::Stays
                                                           : finishEntry(entry, entryPath, content, -1, folderPath, nullptr);
        return Outcome::Stays; // another folder's
    });
}

void finishUnfinishedSaves(const std::atomic<bool>* stop) {
    forEachUnusedEntry(true, stop, [stop](int entry, const QString& entryPath, const EntryContent& content) {
        if (!content.hasPlace)
            return Outcome::Done;
        // The folder is found as a save finds it, and must be the folder the save wrote into. One that
        // cannot be looked at (its disk or share gone still), or may lie beneath such a share, waits for it.
        const QString place = content.placePath + QStringLiteral("/.quillmere-place");
        const std::optional<SaveLocation> location = locateForSave(place);
        struct statx looked {};
        if (!location &&
            ::statx(AT_FDCWD, QFile::encodeName(place).constData(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_TYPE,
                    &looked) != 0 &&
            isDiskOrShareGone(errno))
            return Outcome::Stays;
        struct stat status {};
        const bool found = location && ::fstat(location->folder.get(), &status) == 0 && placeIs(content, status);
        if (location && !found && !content.hasRecord && mayBeBeneathAGoneShare(content, location->folder.get()))
            return Outcome::Stays;
        return finishEntry(entry, entryPath, content, found ? location->folder.get() : -1,
                           found ? location->folderPath : content.placePath, stop);
    });
}

void setSaveNoticeHandler(std::function<bool(const QString&)> handler) {
    Notices& n = notices();
    QStringList kept;
    {
        const QMutexLocker lock(&n.mutex);
        n.handler = std::move(handler);
        if (n.handler)
            kept.swap(n.kept);
    }
    for (const QString& text : kept)
        n.handler(text);
}

QStringList takeSaveNotices() {
    Notices& n = notices();
    const QMutexLocker lock(&n.mutex);
    QStringList kept;
    kept.swap(n.kept);
    return kept;
}

} // namespace qm
