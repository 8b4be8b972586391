/*
 * Keeps one entry per running save in a private journal folder: a folder locked for as long as the
 * save works, holding small files that writeWhole writes under NAME.part and then renames into
 * place. SaveJournalEntry::open makes and locks the entry and writes the place file. record and
 * settle rewrite the made list, rolling memory back if the write fails, and keepForWriteInPlace
 * stores old and new copies before the record that names them. remove deletes the record first,
 * then the whole entry unless something the save made may remain. readEntry parses an entry back
 * strictly and rejects any unknown file or malformed field.
 */
#include "saves/save_journal.h"

#include "saves/disk_gone.h"
#include "saves/file_reads.h"
#include "saves/file_writes.h"
#include "saves/own_folders.h"
#include "saves/save_notices.h"
#include "saves/save_reasons.h"
#include "saves/same_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Its length without the terminator, sizeof kMarker - 1, is where an entry name's random letters
// begin.
constexpr char kMarker[] = "quillmere-";
// Letters appended by uniqueName and drawnName, and the count isEntryName requires right after the
// marker.
constexpr int kUniqueLetters = 6;
// 62 usable characters (sizeof - 1), used as the bound or modulus when picking each letter.
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The other files of an entry: the folder written into, the record of the file a write in place's copies
// belong to (written last), and the marks of an entry told about, as its own and as another machine name's.
constexpr char kPlaceFile[] = "place";
constexpr char kRecord[] = "record";
constexpr char kReported[] = "reported";
constexpr char kNamed[] = "named";
// Suffix of a file still being written by writeWhole; isEntryFile accepts it, so an interrupted
// write does not make an entry look damaged.
constexpr char kPart[] = ".part";
// The most a record of an entry takes (a few lines).
constexpr qint64 kMaxRecordBytes = 64 * 1024;

// In the order an entry is removed, so that what a kill leaves of it is an entry still.
const char* const kEntryFiles[] = {kNamed, kReported, kRecord, kOldCopyFile, kNewCopyFile, kMadeFile, kPlaceFile};

// ASCII only, matching exactly the characters of kLetters.
bool isLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// True for each known entry file and its .part form; readEntry treats any other name in an entry
// as damage.
bool isEntryFile(const QByteArray& name) {
    for (const char* known : kEntryFiles)
        if (name == known || name == QByteArray(known) + kPart)
            return true;
    return false;
}

// Bytes written as hexadecimal digits by this program, and nothing else.
std::optional<QByteArray> parseHex(const QByteArray& text) {
    // Lowercase only, as toHex writes it, so "AB" is rejected while "ab" passes.
    const auto isHexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    // Odd lengths cannot be whole bytes, e.g. "abc" of size 3 is refused.
    if (text.size() % 2 != 0 || !std::all_of(text.begin(), text.end(), isHexDigit))
        return std::nullopt;
    return QByteArray::fromHex(text);
}

// Writes a small file of the open folder whole, under NAME.part first; with `sync`, on the disk.
bool writeWhole(int folder, const char* name, const QByteArray& bytes, bool sync = true) {
    // For "record" this is "record.part".
    const QByteArray part = QByteArray(name) + kPart;
    ::unlinkat(folder, part.constData(), 0);
    // Always a fresh file, never reached through a link.
    const FileDescriptor file(::openat(folder, part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isOpen() || !writeAll(file.get(), bytes.constData(), size_t(bytes.size()), 0) || (sync && ::fsync(file.get()) != 0))
        return false;
    // A file system that replaces no name in use (FUSE's FAT driver from version 0.3) has the old file go first.
    if (::renameat(folder, part.constData(), folder, name) != 0 &&
        (errno != EEXIST || ::unlinkat(folder, name, 0) != 0 || ::renameat(folder, part.constData(), folder, name) != 0))
        return false;
    // Syncing the folder puts the rename itself on the disk; without `sync` neither the file nor
    // the folder is synced.
    return !sync || syncFolder(folder);
}

// One "key=value\n" line per field in the given order, e.g. {{"dev","5"},{"ino","7"}} gives
// "dev=5\nino=7\n".
QByteArray fieldsText(const QList<QPair<QByteArray, QByteArray>>& fields) {
    QByteArray bytes;
    for (const auto& [key, value] : fields)
        bytes += key + '=' + value + '\n';
    return bytes;
}

// A small file of "key=value" lines holding exactly `keys`; nothing when it is anything else.
std::optional<QMap<QByteArray, QByteArray>> parseFields(const QByteArray& bytes, const QList<QByteArray>& keys) {
    // A text without its final newline is taken as cut short.
    if (!bytes.endsWith('\n'))
        return std::nullopt;
    QMap<QByteArray, QByteArray> fields;
    // The final newline is dropped before splitting, so "a=1\nb=2\n" yields ["a=1", "b=2"] and no
    // empty last line.
    const QList<QByteArray> lines = bytes.left(bytes.size() - 1).split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype at = line.indexOf('=');
        // at is -1 without '=' and 0 for an empty key; only the first '=' splits, so a value may
        // hold more. An unknown or repeated key rejects the whole file.
        if (at <= 0 || !keys.contains(line.left(at)) || fields.contains(line.left(at)))
            return std::nullopt;
        fields.insert(line.left(at), line.mid(at + 1));
    }
    // With no duplicates and only known keys, equal counts mean every key is present.
    if (fields.size() != keys.size())
        return std::nullopt;
    return fields;
}

// A small file of an entry, read whole from one opening that follows no link (`bytes` empty where absent).
bool readSmall(int entry, const char* name, std::optional<QByteArray>* bytes) {
    // Starts empty, so an absent file leaves `bytes` without a value.
    bytes->reset();
    // O_NONBLOCK keeps a FIFO put there from blocking the open; O_NOFOLLOW refuses a link.
    const FileDescriptor file(::openat(entry, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return errno == ENOENT;
    *bytes = readOpenedFile(file.get(), kMaxRecordBytes);
    return bytes->has_value();
}

} // namespace

// Retries only on EINTR; a lock held elsewhere or refused by the file system returns false at
// once.
bool lockIfUnused(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool isEntryName(const QByteArray& name, std::optional<ProcessIdentity>* maker, qint64* made) {
    // With the ten-byte marker, start is 10 and end 16, so "quillmere-Ab3xY9" is the shortest
    // valid name.
    const qsizetype start = qsizetype(sizeof kMarker - 1);
    const qsizetype end = start + kUniqueLetters;
    if (!name.startsWith(kMarker) || name.size() < end || !std::all_of(name.begin() + start, name.begin() + end, isLetterOrDigit))
        return false;
    std::optional<ProcessIdentity> process;
    // Starts at 0, so a bare name or a tag without a time reports made as 0.
    std::optional<quint64> when = 0;
    // A suffix must start with '.'; the rest is first tried whole as a process tag, then split at
    // its last '.' into a tag and a number, as in "TAG.1700" giving "TAG" and 1700.
    if (name.size() > end) {
        const QByteArray tag = name.mid(end + 1);
        const qsizetype last = tag.lastIndexOf('.');
        if (name.at(end) != '.' ||
            (!(process = processFromNameTag(tag)) && (!(process = processFromNameTag(tag.left(last))) || !(when = parseNumber(tag.mid(last + 1))))))
            return false;
    }
    // Both outputs are optional and filled only on success.
    if (maker)
        *maker = process;
    if (made)
        *made = qint64(*when);
    return true;
}

std::optional<EntryContent> readEntry(int entry, About* about) {
    EntryContent content;
    const std::optional<std::vector<QByteArray>> names = namesIn(entry);
    if (!names)
        return std::nullopt;
    bool damaged = false;
    // Damage is only noted here, so reading goes on and `about` still learns what the entry was
    // for; the result is refused at the end.
    for (const QByteArray& name : *names)
        damaged = damaged || !isEntryFile(name);

    std::optional<QByteArray> bytes;
    if (!readSmall(entry, kPlaceFile, &bytes))
        return std::nullopt;
    if (bytes) {
        // A malformed file becomes an empty map, which then fails the checks below.
        const QMap<QByteArray, QByteArray> fields = parseFields(*bytes, {"path", "dev", "ino"}).value_or(QMap<QByteArray, QByteArray>());
        const std::optional<QByteArray> path = parseHex(fields.value("path"));
        const std::optional<quint64> dev = parseNumber(fields.value("dev")), ino = parseNumber(fields.value("ino"));
        // The folder path must be absolute.
        if (!path || !dev || !ino || !path->startsWith('/'))
            return std::nullopt;
        content.hasPlace = true;
        content.placePath = QString::fromUtf8(*path);
        content.placeDev = *dev;
        content.placeIno = *ino;
        *about = {QDir::toNativeSeparators(content.placePath), false};
    }

    if (!readSmall(entry, kRecord, &bytes))
        return std::nullopt;
    if (bytes) {
        const QMap<QByteArray, QByteArray> fields =
            parseFields(*bytes, {"name", "dev", "ino", "old", "new"}).value_or(QMap<QByteArray, QByteArray>());
        const std::optional<QByteArray> name = parseHex(fields.value("name"));
        const std::optional<quint64> dev = parseNumber(fields.value("dev")), ino = parseNumber(fields.value("ino"));
        const std::optional<quint64> oldSize = parseNumber(fields.value("old")), newSize = parseNumber(fields.value("new"));
        // A record needs the place, a single name with no '/', and sizes that fit in qint64.
        if (!name || !dev || !ino || !oldSize || !newSize || !content.hasPlace || !isRecordedName(*name) || name->contains('/') ||
            *oldSize > quint64(LLONG_MAX) || *newSize > quint64(LLONG_MAX))
            return std::nullopt;
        content.hasRecord = true;
        content.targetName = *name;
        content.targetDev = *dev;
        content.targetIno = *ino;
        content.oldSize = qint64(*oldSize);
        content.newSize = qint64(*newSize);
        *about = {QDir::toNativeSeparators(content.placePath + u'/' + QFile::decodeName(*name)), true};
        // The record is written after the copies were on the disk: they are there, whole.
        for (const auto& [copy, size] : {std::pair{kOldCopyFile, content.oldSize}, std::pair{kNewCopyFile, content.newSize}}) {
            struct stat status {};
            // Each copy must exist as a regular file of exactly the recorded size, or the entry
            // counts as damaged.
            if (::fstatat(entry, copy, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) || status.st_size != size)
                return std::nullopt;
        }
    }

    if (!readSmall(entry, kMadeFile, &bytes))
        return std::nullopt;
    if (bytes) {
        // Made names are resolved against the place, so they require it.
        if (!content.hasPlace || !bytes->endsWith('\n'))
            return std::nullopt;
        for (const QByteArray& line : bytes->left(bytes->size() - 1).split('\n')) {
            // The identity (four fields, or five with what it held), the name and the folder of the user's own.
            const QList<QByteArray> fields = line.split(' ');
            // Six or seven space-separated fields: an identity of four or five words, then the hex
            // name and the base.
            if (fields.size() != 6 && fields.size() != 7)
                return std::nullopt;
            // The identity is everything except the last two fields, joined back with spaces.
            const QByteArray identity = fields.mid(0, fields.size() - 2).join(' ');
            const std::optional<QByteArray> name = parseHex(fields[fields.size() - 2]);
            const QByteArray& baseField = fields.back();
            // "-" means no base, i.e. the place folder; any other base must be an absolute path.
            const std::optional<QByteArray> base = baseField == "-" ? std::optional<QByteArray>(QByteArray()) : parseHex(baseField);
            if (!isIdentity(identity) || !name || !isRecordedName(*name) || !base ||
                (!base->isEmpty() && !base->startsWith('/')))
                return std::nullopt;
            content.made.push_back({QFile::decodeName(*base), *name, identity});
        }
    }

    struct stat reported {};
    // Only the existence of the reported file matters.
    content.reported = ::fstatat(entry, kReported, &reported, AT_SYMLINK_NOFOLLOW) == 0;
    // Checked last so that `about` holds as much as could be read.
    if (damaged)
        return std::nullopt;
    return content;
}

QString saveJournalFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        return {};
    // Never made beneath the mount point of a disk or share gone: the journal there is gone with it.
    const QString program = data + QStringLiteral("/quillmere");
    if (!makeOwnFolder(program))
        return {};
    const QString journal = program + QStringLiteral("/unfinished-saves");
    ::mkdir(QFile::encodeName(journal).constData(), 0700);
    struct stat status {};
    // lstat does not follow a link, so a link put in the journal's place fails the ownership
    // check.
    if (!keptFromOthers(journal) || ::lstat(QFile::encodeName(journal).constData(), &status) != 0 ||
        !isOwnPrivate(status))
        return {};
    return journal;
}

FileDescriptor openJournal(QString* path) {
    *path = saveJournalFolder();
    if (path->isEmpty())
        return {};
    // Ownership is checked again on the descriptor actually opened, not only on the path.
    FileDescriptor journal(::open(QFile::encodeName(*path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!journal.isOpen() || ::fstat(journal.get(), &status) != 0 || !isOwnPrivate(status))
        return {};
    return journal;
}

void nameEntryOfAnotherName(int journal, const QString& journalPath, const QByteArray& name, const struct stat& listed) {
    const FileDescriptor entry(::openat(journal, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {}, named {};
    // Acts only if the opened folder is the one listed, no save holds its lock, the name still
    // leads to it, and it carries no named mark yet.
    if (!entry.isOpen() || ::fstat(entry.get(), &opened) != 0 || !sameFile(opened, listed) || !lockIfUnused(entry.get()) ||
        !namesFile(journal, name.constData(), entry.get()) || ::fstatat(entry.get(), kNamed, &named, AT_SYMLINK_NOFOLLOW) == 0)
        return;
    About about;
    const std::optional<EntryContent> content = readEntry(entry.get(), &about);
    // Without a place there is nothing to describe.
    if (!content || !content->hasPlace)
        return;
    // What the save made that is still there by its name (a turn file's name is every save's, no leftover).
    QStringList left;
    for (const MadeName& made : madeNames(content->made)) {
        const QString path = (made.base.isEmpty() ? content->placePath : made.base) + u'/' + QFile::decodeName(made.name);
        struct stat there {};
        // Skips names not made, turn identities ('t'), and paths that are gone; a stat error other
        // than ENOENT counts as still there.
        if (!made.made || made.identities.front().startsWith('t') ||
            (::fstatat(AT_FDCWD, QFile::encodeName(path).constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT))
            continue;
        // Identities starting with 'd' are described as folders, all others as files.
        left << (made.identities.front().startsWith('d') ? QStringLiteral("临时文件夹“%1”") : QStringLiteral("临时文件“%1”"))
                    .arg(QDir::toNativeSeparators(path));
    }
    const QString entryPath = QDir::toNativeSeparators(journalPath + u'/' + QFile::decodeName(name));
    // A record means the target may be half written; the message points to the old copy kept in
    // the entry.
    if (content->hasRecord)
        left << QStringLiteral("写到一半的文件“%1”（保存前的内容保存在“%2”中）")
                    .arg(QDir::toNativeSeparators(content->placePath + u'/' + QFile::decodeName(content->targetName)),
                         entryPath + QDir::separator() + QLatin1String(kOldCopyFile));
    // Nothing left means no message and no named mark.
    if (left.isEmpty())
        return;
    const QString text =
        QStringLiteral("上次保存到文件夹“%1”时未能完成，留下了%2。那次保存记下的计算机名称与本机现在的不同（本机没有机器标识，只能凭计算机名相认，"
                       "可能此后改过计算机名），无法确认是本机的那次保存，未作处理。若本机和与本机共用此主文件夹的计算机上都已没有程序在保存此文件，"
                       "请自行处理它们，并删除数据文件夹中那次保存的记录“%3”。")
            .arg(QDir::toNativeSeparators(content->placePath), left.join(QStringLiteral("、")), entryPath);
    // The named mark is written only where say returns true, so a message that is not shown is
    // offered again later.
    if (say(text))
        writeWhole(entry.get(), kNamed, {});
}

void markReported(int entry, bool letGoOfMade) {
    // An empty file marks the entry; writeWhole syncs it by default.
    writeWhole(entry, kReported, {});
    if (letGoOfMade)
        ::unlinkat(entry, kMadeFile, 0);
}

// Files go in kEntryFiles order, each with its .part, so named and reported go first and the place
// file last.
void removeEntry(int journal, const QByteArray& name, int entry) {
    for (const char* file : kEntryFiles) {
        ::unlinkat(entry, file, 0);
        ::unlinkat(entry, (QByteArray(file) + kPart).constData(), 0);
    }
    // The folder is removed only if its name still leads to this entry, never to a replacement.
    if (namesFile(journal, name.constData(), entry))
        ::unlinkat(journal, name.constData(), AT_REMOVEDIR);
}

// Letters come from the system random generator, each bounded by 62.
QByteArray uniqueName(const QByteArray& prefix) {
    QByteArray name = prefix;
    for (int i = 0; i < kUniqueLetters; ++i)
        name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
    return name;
}

// Deterministic: the first six bytes of SHA-256 of `from`, each taken modulo 62, so the same
// `from` always gives the same name.
QByteArray drawnName(const QByteArray& prefix, const QByteArray& from) {
    const QByteArray drawn = QCryptographicHash::hash(from, QCryptographicHash::Sha256);
    QByteArray name = prefix;
    for (int i = 0; i < kUniqueLetters; ++i)
        name += kLetters[quint8(drawn.at(i)) % (sizeof kLetters - 1)];
    return name;
}

QByteArray saveWorkName(const QByteArray& name, bool shortForm, const QByteArray& seed, int attempt) {
    // For "a.txt" this starts as ".a.txt.quillmere-".
    QByteArray start = '.' + name + '.' + kMarker;
    // A 250-byte name would give 1+250+1+10+6 = 268 bytes, over NAME_MAX (255), so the short form
    // ".quillmere-" is used.
    if (shortForm || start.size() + kUniqueLetters > NAME_MAX)
        start = QByteArray(".") + kMarker;
    // Drawn names hash "work SEED ATTEMPT", so each attempt gives a different but repeatable name.
    return seed.isEmpty() ? uniqueName(start) : drawnName(start, "work " + seed + ' ' + QByteArray::number(attempt));
}

// Unless keep() was called, leaving scope ends the save's entry.
SaveJournalEntry::~SaveJournalEntry() {
    if (!kept_)
        remove();
}

// A base that cannot be opened because it is gone hides nothing; any other error, or a Recorded or
// Unknown standing, counts as left behind.
bool SaveJournalEntry::leftBehind() const {
    for (const MadeName& made : madeNames(made_)) {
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

bool SaveJournalEntry::open(int folder, const QString& folderPath) {
    struct stat place {};
    // The folder's device and inode are stored so the place can be matched later.
    if (::fstat(folder, &place) != 0)
        return false;
    QString journalPath;
    const FileDescriptor journal = openJournal(&journalPath);
    if (!journal.isOpen())
        return false;
    const QByteArray tag = processNameTag(thisProcess());
    // At least 1, so the time written is never 0, the value isEntryName reports for none.
    const QByteArray made = QByteArray::number(quint64(std::max<qint64>(1, QDateTime::currentSecsSinceEpoch())));
    // Three tries, retrying only when the random name already exists.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // With a tag the name reads "quillmere-XXXXXX.TAG.MADE"; without one it is only the marker
        // and letters.
        const QByteArray name = uniqueName(kMarker) + (tag.isEmpty() ? QByteArray() : '.' + tag + '.' + made);
        if (::mkdirat(journal.get(), name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        FileDescriptor entry(::openat(journal.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // Held while the save works; where the file system keeps no such locks, nothing is ever swept.
        if (!entry.isOpen() || !lockIfUnused(entry.get()) || !namesFile(journal.get(), name.constData(), entry.get())) {
            if (entry.isOpen() && namesFile(journal.get(), name.constData(), entry.get()))
                ::unlinkat(journal.get(), name.constData(), AT_REMOVEDIR);
            return false;
        }
        // Written unsynced; sync() later puts it on the disk.
        if (!writeWhole(entry.get(), kPlaceFile,
                        fieldsText({{"path", folderPath.toUtf8().toHex()},
                                    {"dev", QByteArray::number(place.st_dev)},
                                    {"ino", QByteArray::number(place.st_ino)}}),
                        false)) {
            removeEntry(journal.get(), name, entry.get());
            return false;
        }
        entry_ = std::move(entry);
        // A close-on-exec duplicate owned by place_, so the caller may close `folder`.
        place_.reset(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        name_ = name;
        path_ = journalPath + u'/' + QFile::decodeName(name);
        return true;
    }
    return false;
}

// On a failed write the in-memory list is restored, so memory and disk agree.
bool SaveJournalEntry::record(const QByteArray& name, const QByteArray& identity, const QString& base, bool another) {
    if (!entry_.isOpen() || identity.isEmpty() || !isRecordedName(name))
        return false;
    const std::vector<MadeItem> before = made_;
    // The same base and name only replaces the identity, unless `another` asks for a second line
    // for that name.
    const auto same = std::find_if(made_.begin(), made_.end(), [&](const MadeItem& m) { return m.base == base && m.name == name; });
    if (same != made_.end() && !another)
        same->identity = identity;
    else
        made_.push_back({base, name, identity});
    if (writeMade())
        return true;
    made_ = before;
    return false;
}

// One line per item in the layout readEntry parses: identity, hex name, then hex base or "-";
// written unsynced.
bool SaveJournalEntry::writeMade() {
    QByteArray bytes;
    for (const MadeItem& m : made_)
        bytes += m.identity + ' ' + m.name.toHex() + ' ' + (m.base.isEmpty() ? QByteArray("-") : QFile::encodeName(m.base).toHex()) + '\n';
    return writeWhole(entry_.get(), kMadeFile, bytes, false);
}

// Updates each item's identity to what it holds now, then rewrites the made file.
bool SaveJournalEntry::settle() {
    if (!entry_.isOpen())
        return false;
    const std::vector<MadeItem> before = made_;
    for (MadeItem& item : made_) {
        const bool folder = item.identity.startsWith('d');
        // Only folder ('d') and file ('f') identities are considered, and those whose characters 1
        // to 5 are " ? ? " are skipped.
        if ((!folder && !item.identity.startsWith('f')) || item.identity.mid(1, 5) == " ? ? ")
            continue;
        // Opened name by name, no link followed ("FOLDER/NAME" a file in a folder the save made).
        FileDescriptor at = openMadeBase(item.base, place_.get());
        const QList<QByteArray> names = item.name.split('/');
        for (qsizetype i = 0; at.isOpen() && i < names.size(); ++i) {
            const bool last = i + 1 == names.size();
            // Middle parts open as O_PATH folders; the last opens as a folder or, non-blocking, as
            // a file.
            const int flags = !last ? O_PATH | O_DIRECTORY : folder ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK | O_NOCTTY;
            at.reset(::openat(at.get(), names[i].constData(), flags | O_NOFOLLOW | O_CLOEXEC));
        }
        // A file's bytes on the disk first, so that a share that writes them later dates them no later.
        if (!at.isOpen() || (!folder && ::fsync(at.get()) != 0))
            continue;
        // An empty result keeps the identity recorded before.
        if (const QByteArray held = heldIdentityOf(at.get(), item.identity); !held.isEmpty())
            item.identity = held;
    }
    // Rewritten even when nothing changed; on failure the list is rolled back.
    if (writeMade())
        return true;
    made_ = before;
    return false;
}

bool SaveJournalEntry::recordTurnIntent(const QByteArray& name) {
    // A file intent whose first character is made 't', the mark that nameEntryOfAnotherName skips
    // as a turn file.
    QByteArray intent = intentOf(false);
    intent[0] = 't';
    return record(name, intent, {}, false);
}

bool SaveJournalEntry::sync() {
    if (!entry_.isOpen())
        return false;
    // Syncs the place and made files, then the entry folder so their names are durable.
    for (const char* name : {kPlaceFile, kMadeFile}) {
        const FileDescriptor file(::openat(entry_.get(), name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!file.isOpen() || ::fsync(file.get()) != 0)
            return false;
    }
    return syncFolder(entry_.get());
}

// On failure `error` gets a message and false is returned through fail.
bool SaveJournalEntry::keepForWriteInPlace(const QByteArray& name, int target, int newFile, const QString& folderPath, QString* error) {
    auto notKept = [&](int errnum) {
        return fail(error, QStringLiteral("保存前的内容的副本未能存入“%1”：%2").arg(QDir::toNativeSeparators(path_), systemErrorText(errnum)));
    };
    // What cannot be read of the file or of the new one beside it is said of their folder's disk, not of the copy.
    auto unreadable = [&](int errnum) {
        return fail(error, errorTextIn(folderPath, errnum));
    };
    if (!entry_.isOpen())
        return notKept(ENOENT);
    struct stat status {}, fresh {};
    // Sizes are taken before copying; readEntry later requires each copy to have exactly these
    // sizes.
    if (::fstat(target, &status) != 0 || ::fstat(newFile, &fresh) != 0)
        return unreadable(errno);
    for (const auto& [copy, from] : {std::pair{kOldCopyFile, target}, std::pair{kNewCopyFile, newFile}}) {
        ::unlinkat(entry_.get(), copy, 0);
        const FileDescriptor file(::openat(entry_.get(), copy, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.isOpen())
            return notKept(errno);
        bool readFailed = false;
        // readFailed tells a failed read of the source from a failed write of the copy.
        if (!copyIntoNewFile(from, file.get(), &readFailed))
            return readFailed ? unreadable(errno) : notKept(errno);
    }
    // Synced, as the copies are, so its presence vouches for them.
    if (!writeWhole(entry_.get(), kRecord,
                    fieldsText({{"name", name.toHex()},
                                {"dev", QByteArray::number(status.st_dev)},
                                {"ino", QByteArray::number(status.st_ino)},
                                {"old", QByteArray::number(status.st_size)},
                                {"new", QByteArray::number(fresh.st_size)}})))
        return notKept(errno);
    return true;
}

// Path of the old content's copy inside this entry's folder.
QString SaveJournalEntry::oldCopyPath() const {
    return path_ + u'/' + QLatin1String(kOldCopyFile);
}

void SaveJournalEntry::remove() {
    if (!entry_.isOpen())
        return;
    ::unlinkat(entry_.get(), kRecord, 0);
    // With the record gone, the entry no longer claims a write in place.
    if (leftBehind()) {
        // The write in place, if any, is over: only what is left to remove stays.
        for (const char* copy : {kOldCopyFile, kNewCopyFile})
            ::unlinkat(entry_.get(), copy, 0);
        // Closing the descriptor drops the lock while the entry stays on disk, recording what may
        // remain.
        entry_.reset();
        return;
    }
    QString journalPath;
    // The journal is reopened only to unlink the entry's folder from it.
    const FileDescriptor journal = openJournal(&journalPath);
    if (journal.isOpen())
        removeEntry(journal.get(), name_, entry_.get());
    entry_.reset();
}

} // namespace qm
