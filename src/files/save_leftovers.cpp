#include "files/save_leftovers.h"

#include "files/file_limits.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

constexpr char kMarker[] = "quillmere-";
constexpr int kUniqueLetters = 6;
// The files of a journal entry: the folder the save writes into; for a write in place, the copies of
// the old and the new content and the record of the file they belong to (written last, under a
// temporary name first); and the mark of an entry whose target had changed since, left for the user.
constexpr char kPlaceFile[] = "place";
constexpr char kOldCopy[] = "old";
constexpr char kNewCopy[] = "new";
constexpr char kRecord[] = "record";
constexpr char kRecordPart[] = "record.part";
constexpr char kReported[] = "reported";

QByteArray uniqueLetters() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray ending;
    for (int i = 0; i < kUniqueLetters; ++i)
        ending += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
    return ending;
}

bool endsWithUniqueLetters(const QByteArray& name, qsizetype markerEnd) {
    if (name.size() != markerEnd + kUniqueLetters)
        return false;
    for (qsizetype i = markerEnd; i < name.size(); ++i) {
        const char c = name.at(i);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The names in an open folder (read from a descriptor of its own, so that `folder` stays as it is).
std::vector<QByteArray> namesIn(int folder) {
    std::vector<QByteArray> names;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Opens the entry `name` of the folder without following a link, as a folder or a regular file as
// `status` (its status by name) says, when it is still that node and no save holds it: locked then.
FileDescriptor openUnused(int folder, const QByteArray& name, const struct stat& status) {
    const int flags = S_ISDIR(status.st_mode) ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK | O_NOCTTY;
    FileDescriptor opened(::openat(folder, name.constData(), flags | O_NOFOLLOW | O_CLOEXEC));
    struct stat now {};
    if (!opened.isOpen() || ::fstat(opened.get(), &now) != 0 || !sameFile(now, status) || !lockIfUnused(opened.get()) ||
        !namesFile(folder, name.constData(), opened.get()))
        return {};
    return opened;
}

// Removes the folder `name` (opened and locked as `opened`) and the files in it; a folder inside, which
// no save makes, keeps it there.
void removeFolder(int parent, const QByteArray& name, int opened) {
    for (const QByteArray& inside : namesIn(opened)) {
        struct stat status {};
        if (::fstatat(opened, inside.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(status.st_mode))
            continue;
        ::unlinkat(opened, inside.constData(), 0);
    }
    if (namesFile(parent, name.constData(), opened))
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

// The owner a folder this user makes in `folder` shows: this user where the file system keeps owners,
// another where it shows one owner for all (forced by a mount).
uid_t ownerShownOfNew(int folder) {
    const QByteArray name = saveWorkName("probe");
    if (::mkdirat(folder, name.constData(), 0700) != 0)
        return ::geteuid();
    const FileDescriptor made(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    const bool shown = made.isOpen() && ::fstat(made.get(), &status) == 0;
    if (made.isOpen() && namesFile(folder, name.constData(), made.get()))
        ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
    return shown ? status.st_uid : ::geteuid();
}

// Removes the work folders and files of saves in `folder` that belong to this user (or show the owner
// all this user's files show there) and that no save holds.
void removeWorkLeftovers(int folder) {
    std::optional<uid_t> shownOwner;
    for (const QByteArray& name : namesIn(folder)) {
        if (!isSaveWorkName(name))
            continue;
        struct stat status {};
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISDIR(status.st_mode) || S_ISREG(status.st_mode)))
            continue;
        if (status.st_uid != ::geteuid()) {
            if (!shownOwner)
                shownOwner = ownerShownOfNew(folder);
            if (*shownOwner == ::geteuid() || status.st_uid != *shownOwner)
                continue;
        }
        const FileDescriptor opened = openUnused(folder, name, status);
        if (!opened.isOpen())
            continue;
        if (S_ISDIR(status.st_mode))
            removeFolder(folder, name, opened.get());
        else
            ::unlinkat(folder, name.constData(), 0);
    }
}

// A small file of "key=value" lines of an open folder, at most 64 KB.
QMap<QByteArray, QByteArray> readFields(int folder, const char* name) {
    QMap<QByteArray, QByteArray> fields;
    const FileDescriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return fields;
    const std::optional<QByteArray> bytes = readOpenedFile(file.get(), 64 * 1024);
    if (!bytes)
        return fields;
    for (const QByteArray& line : bytes->split('\n')) {
        const qsizetype at = line.indexOf('=');
        if (at > 0)
            fields.insert(line.left(at), line.mid(at + 1));
    }
    return fields;
}

// Writes a file of "key=value" lines into the open folder, made anew and synced.
bool writeFields(int folder, const char* name, const QList<QPair<QByteArray, QByteArray>>& fields) {
    QByteArray bytes;
    for (const auto& [key, value] : fields)
        bytes += key + '=' + value + '\n';
    ::unlinkat(folder, name, 0);
    const FileDescriptor file(::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isOpen())
        return false;
    return ::pwrite(file.get(), bytes.constData(), size_t(bytes.size()), 0) == bytes.size() && ::fsync(file.get()) == 0;
}

QByteArray number(quint64 value) {
    return QByteArray::number(value);
}

// Reads a whole open file of at most `maxBytes`; nothing when it is larger or cannot be read.
std::optional<QByteArray> readAll(int fd, qint64 maxBytes) {
    return readOpenedFile(fd, maxBytes);
}

// Whether `now` is what a write in place of `fresh` over `old` leaves when it stops part-way: the new
// bytes from the start up to some point, the old ones after it (the file as long as the old one, or as
// far as the new bytes reached beyond it).
bool isPartWritten(const QByteArray& now, const QByteArray& old, const QByteArray& fresh) {
    qsizetype same = 0; // how far `now` begins as the new content does
    while (same < now.size() && same < fresh.size() && now.at(same) == fresh.at(same))
        ++same;
    if (now.size() > old.size())
        return same == now.size();
    if (now.size() != old.size())
        return false;
    qsizetype from = now.size(); // from where `now` ends as the old content does
    while (from > 0 && now.at(from - 1) == old.at(from - 1))
        --from;
    return from <= same;
}

struct Notices {
    QMutex mutex;
    std::function<void(const QString&)> handler;
    QStringList kept;
};

Notices& notices() {
    static Notices n;
    return n;
}

void say(const QString& text) {
    Notices& n = notices();
    std::function<void(const QString&)> handler;
    {
        const QMutexLocker lock(&n.mutex);
        handler = n.handler;
        if (!handler)
            n.kept << text;
    }
    if (handler)
        handler(text);
}

// What an entry of the journal that no save holds asks for, the target's folder opened as `folder`:
// the old content put back where a write in place stopped part-way. True when the entry may go.
bool finishEntry(int entry, const QString& entryPath, int folder, const QString& folderPath) {
    struct stat reported {};
    if (::fstatat(entry, kReported, &reported, AT_SYMLINK_NOFOLLOW) == 0)
        return false; // left for the user, who was told where the old content is
    const QMap<QByteArray, QByteArray> record = readFields(entry, kRecord);
    if (record.isEmpty())
        return true; // the target was not touched yet
    const QByteArray name = QByteArray::fromHex(record.value("name"));
    const QString path = QDir::toNativeSeparators(folderPath + u'/' + QFile::decodeName(name));
    if (name.isEmpty() || name.contains('/'))
        return true;
    FileDescriptor target(::openat(folder, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!target.isOpen() || ::fstat(target.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        quint64(status.st_dev) != record.value("dev").toULongLong() ||
        quint64(status.st_ino) != record.value("ino").toULongLong())
        return true; // gone, or another file in its name since: nothing of this save's is there
    // Another save of the file holds it: the entry waits for a later run.
    if (::flock(target.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    const FileDescriptor oldFile(::openat(entry, kOldCopy, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const FileDescriptor newFile(::openat(entry, kNewCopy, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const qint64 oldSize = record.value("old").toLongLong(), newSize = record.value("new").toLongLong();
    const qint64 most = std::max(oldSize, newSize);
    const std::optional<QByteArray> old = oldFile.isOpen() ? readAll(oldFile.get(), most) : std::nullopt;
    const std::optional<QByteArray> fresh = newFile.isOpen() ? readAll(newFile.get(), most) : std::nullopt;
    if (!old || !fresh || old->size() != oldSize || fresh->size() != newSize)
        return true; // the copies did not reach the disk whole: the record came after them, so this is no record of ours
    const std::optional<QByteArray> now = readAll(target.get(), most);
    if (now && (*now == *old || *now == *fresh))
        return true;
    if (now && isPartWritten(*now, *old, *fresh)) {
        if (copyFileContent(oldFile.get(), target.get())) {
            say(QStringLiteral("上次保存“%1”时未能完成，已恢复保存前的内容。").arg(path));
            return true;
        }
        say(QStringLiteral("上次保存“%1”时未能完成，保存前的内容未能恢复（%2），保存在“%3”中。")
                .arg(path, systemErrorText(errno), QDir::toNativeSeparators(entryPath + u'/' + QLatin1String(kOldCopy))));
    } else {
        say(QStringLiteral("上次保存“%1”时未能完成；此文件此后已被修改，未作恢复。保存前的内容保存在“%2”中。")
                .arg(path, QDir::toNativeSeparators(entryPath + u'/' + QLatin1String(kOldCopy))));
    }
    writeFields(entry, kReported, {});
    return false;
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

// Goes through the journal's entries that no save holds, each with the folder its place names (given
// its fields: "path", "dev", "ino"); `finish` says whether the entry may go.
void forEachUnusedEntry(const std::function<bool(int entry, const QString& entryPath,
                                                 const QMap<QByteArray, QByteArray>& place)>& finish) {
    QString journalPath;
    const FileDescriptor journal = openJournal(&journalPath);
    if (!journal.isOpen())
        return;
    for (const QByteArray& name : namesIn(journal.get())) {
        struct stat status {};
        if (!name.startsWith(kMarker) || ::fstatat(journal.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        const FileDescriptor entry = openUnused(journal.get(), name, status);
        if (!entry.isOpen())
            continue;
        if (finish(entry.get(), journalPath + u'/' + QFile::decodeName(name), readFields(entry.get(), kPlaceFile)))
            removeFolder(journal.get(), name, entry.get());
    }
}

bool placeIs(const QMap<QByteArray, QByteArray>& place, const struct stat& folder) {
    return place.value("dev").toULongLong() == quint64(folder.st_dev) && place.value("ino").toULongLong() == quint64(folder.st_ino);
}

} // namespace

QByteArray saveWorkName(const QByteArray& name) {
    QByteArray start = '.' + name + '.' + kMarker;
    if (start.size() + kUniqueLetters > NAME_MAX)
        start = QByteArray(".") + kMarker;
    return start + uniqueLetters();
}

bool isSaveWorkName(const QByteArray& name) {
    const QByteArray marker(kMarker);
    if (!name.startsWith('.') || name.size() < 1 + marker.size() + kUniqueLetters)
        return false;
    const qsizetype markerAt = name.size() - kUniqueLetters - marker.size();
    if (name.mid(markerAt, marker.size()) != marker)
        return false;
    // ".quillmere-XXXXXX", or ".NAME.quillmere-XXXXXX"
    return endsWithUniqueLetters(name, markerAt + marker.size()) && (markerAt == 1 || (markerAt > 2 && name.at(markerAt - 1) == '.'));
}

bool lockIfUnused(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

SaveJournalEntry::~SaveJournalEntry() {
    if (!kept_)
        remove();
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
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QByteArray name = kMarker + uniqueLetters();
        if (::mkdirat(journal.get(), name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        FileDescriptor entry(::openat(journal.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // Held while the save works (a home on a file system that keeps no such locks goes without).
        if (!entry.isOpen() || (!lockIfUnused(entry.get()) && errno == EWOULDBLOCK) ||
            !namesFile(journal.get(), name.constData(), entry.get()))
            continue;
        if (!writeFields(entry.get(), kPlaceFile,
                         {{"path", folderPath.toUtf8().toHex()}, {"dev", number(place.st_dev)}, {"ino", number(place.st_ino)}})) {
            removeFolder(journal.get(), name, entry.get());
            return false;
        }
        entry_ = std::move(entry);
        name_ = name;
        path_ = journalPath + u'/' + QFile::decodeName(name);
        return true;
    }
    return false;
}

bool SaveJournalEntry::keepForWriteInPlace(const QByteArray& name, int target, int newFile, QString* error) {
    auto fail = [&](int errnum) {
        if (error)
            *error = systemErrorText(errnum);
        return false;
    };
    struct stat status {}, fresh {};
    if (!entry_.isOpen() || ::fstat(target, &status) != 0 || ::fstat(newFile, &fresh) != 0)
        return fail(entry_.isOpen() ? errno : ENOENT);
    for (const auto& [copy, from] : {std::pair{kOldCopy, target}, std::pair{kNewCopy, newFile}}) {
        const FileDescriptor file(::openat(entry_.get(), copy, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.isOpen() || !copyFileContent(from, file.get()))
            return fail(errno);
    }
    if (!writeFields(entry_.get(), kRecordPart,
                     {{"name", name.toHex()},
                      {"dev", number(status.st_dev)},
                      {"ino", number(status.st_ino)},
                      {"old", number(status.st_size)},
                      {"new", number(fresh.st_size)}}) ||
        ::renameat(entry_.get(), kRecordPart, entry_.get(), kRecord) != 0 || ::fsync(entry_.get()) != 0)
        return fail(errno);
    return true;
}

QString SaveJournalEntry::oldCopyPath() const {
    return path_ + u'/' + QLatin1String(kOldCopy);
}

void SaveJournalEntry::remove() {
    if (!entry_.isOpen())
        return;
    // The record goes first: without it, what is left is no longer a write to be undone.
    ::unlinkat(entry_.get(), kRecord, 0);
    QString journalPath;
    const FileDescriptor journal = openJournal(&journalPath);
    if (journal.isOpen())
        removeFolder(journal.get(), name_, entry_.get());
    entry_.reset();
}

void sweepSaveFolder(int folder, const QString& folderPath) {
    struct stat place {};
    if (::fstat(folder, &place) != 0)
        return;
    forEachUnusedEntry([&](int entry, const QString& entryPath, const QMap<QByteArray, QByteArray>& fields) {
        if (fields.isEmpty())
            return true; // killed before it named its folder: nothing of it is anywhere else
        if (!placeIs(fields, place))
            return false;
        return finishEntry(entry, entryPath, folder, folderPath);
    });
    removeWorkLeftovers(folder);
}

void sweepLibraryFolders(const QString& base) {
    const FileDescriptor folder(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen())
        return;
    for (const QByteArray& name : namesIn(folder.get())) {
        struct stat status {};
        if (!name.startsWith("quillmere-save.") || ::fstatat(folder.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        const FileDescriptor opened = openUnused(folder.get(), name, status);
        if (opened.isOpen())
            removeFolder(folder.get(), name, opened.get());
    }
}

void finishUnfinishedSaves(const QStringList& libraryBases) {
    forEachUnusedEntry([](int entry, const QString& entryPath, const QMap<QByteArray, QByteArray>& fields) {
        const QString folderPath = QString::fromUtf8(QByteArray::fromHex(fields.value("path")));
        struct stat record {};
        const bool hasRecord = ::fstatat(entry, kRecord, &record, AT_SYMLINK_NOFOLLOW) == 0;
        if (folderPath.isEmpty())
            return !hasRecord;
        // The folder is found as a save finds it, and must be the folder the save wrote into.
        const std::optional<SaveLocation> location = locateForSave(folderPath + QStringLiteral("/.quillmere-place"));
        struct stat status {};
        if (!location || ::fstat(location->folder.get(), &status) != 0 || !placeIs(fields, status))
            return !hasRecord;
        const bool done = finishEntry(entry, entryPath, location->folder.get(), location->folderPath);
        removeWorkLeftovers(location->folder.get());
        return done;
    });
    for (const QString& base : libraryBases)
        sweepLibraryFolders(base);
}

void setSaveNoticeHandler(std::function<void(const QString&)> handler) {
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
