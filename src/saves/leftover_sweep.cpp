#include "saves/leftover_sweep.h"

#include "saves/disk_gone.h"
#include "saves/file_reads.h"
#include "saves/machine_identity.h"
#include "saves/put_back.h"
#include "saves/same_file.h"
#include "saves/save_journal.h"
#include "saves/save_notices.h"
#include "saves/save_target.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Whether an entry no save holds, made by `maker` at `made`, is this process's to finish: this machine's, made
// by an earlier boot, a process gone or this one. One of another boot made since this boot began is a clone's.
bool isOursToFinish(const ProcessIdentity& maker, qint64 made, const MachineIdentity& self) {
    if (self.machine.isEmpty() || self.boot.isEmpty() || maker.machine != self.machine)
        return false;
    if (maker.boot != self.boot)
        return made < self.bootStart;
    return isThisProcess(maker) || isGone(maker);
}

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
        Unopened,     // its folder is there but cannot be opened, or not safely: it may go later
    };
    QString path;
    bool folder = false;
    Why why = NotRemoved;
    int errnum = 0;
};

// Removes what an entry recorded making, each name only while it holds the node recorded, a folder's files
// first. `place` is the target's folder, not open where it is not the one recorded. What is not proved gone
// comes back, to be named to the user.
std::vector<Leftover> removeMade(const std::vector<MadeItem>& items, int place, const QString& placePath) {
    std::vector<Leftover> left;
    for (const MadeName& made : madeNames(items)) {
        const bool folder = !made.identities.empty() && made.identities.front().startsWith('d');
        const QString path = QDir::toNativeSeparators((made.base.isEmpty() ? placePath : made.base) + u'/' + QFile::decodeName(made.name));
        // Only what the save recorded having made is named, not what it only intended.
        auto leave = [&](Leftover::Why why, int errnum = 0) {
            if (made.made || why == Leftover::Unreachable)
                left.push_back({path, folder, why, errnum});
        };
        const FileDescriptor base = openMadeBase(made.base, place);
        if (!base.isOpen()) {
            // A folder of the user's own that is gone (the runtime folder after a restart) took it along.
            if (made.base.isEmpty())
                leave(Leftover::Unrecognised);
            else if (errno != ENOENT)
                leave(isDiskOrShareGone(errno) ? Leftover::Unreachable : Leftover::Unopened);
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
        case Standing::Unproved:
            leave(Leftover::Unrecognised);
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
        // A folder for libraries may hold what a library made there (libxlsxwriter's "tmp.XXXXXX"): proved the
        // folder made, the user's own and 0700, nobody else put anything in it.
        if (isFolder && !made.base.isEmpty() && status.st_uid == ::geteuid() && (status.st_mode & 07777) == 0700 &&
            std::any_of(made.identities.begin(), made.identities.end(), [&](const QByteArray& id) { return isNodeOf(id, node.get()); }))
            removeFilesIn(node.get());
        if (beforeRemovingLeftover)
            beforeRemovingLeftover();
        // A name that cannot be looked at, or not removed, as the disk or share goes is left for when it is back;
        // so is the node just proved, where it can no longer be looked at itself (a driver whose disk went).
        const bool named = namesFile(base.get(), made.name.constData(), node.get());
        struct stat still {};
        const bool nodeLost = !named && ::fstat(node.get(), &still) != 0;
        const int lost = named ? 0 : nodeLost ? errno : unreachable(base.get(), made.name.constData());
        if (nodeLost || isDiskOrShareGone(lost))
            leave(Leftover::Unreachable, lost);
        else if (!named)
            leave(Leftover::Replaced);
        else if (::unlinkat(base.get(), made.name.constData(), isFolder ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT)
            leave(isDiskOrShareGone(errno) ? Leftover::Unreachable : Leftover::NotRemoved, errno);
    }
    return left;
}

// What the user is told of something a save made and the sweep left: where it lies, why it is left.
QString leftoverText(const QString& folderPath, const Leftover& left) {
    const QString kind = left.folder ? QStringLiteral("文件夹") : QStringLiteral("文件");
    const QString start = QStringLiteral("上次保存到文件夹“%1”时未能完成，留下的临时%2“%3”").arg(QDir::toNativeSeparators(folderPath), kind, left.path);
    switch (left.why) {
    case Leftover::Unrecognised:
        return start + QStringLiteral("未作删除：现在找不到它所在的文件夹，或那里的磁盘、网络共享此后重新连接过，无法确认那里同名的%1"
                                      "就是那次保存留下的。如果它还在，请自行删除。")
                           .arg(kind);
    case Leftover::Replaced:
        return start + QStringLiteral("未作删除：这个名称下现在已不是那次保存建立的%1（它可能已被移走或替换）。请查看后自行处理。").arg(kind);
    case Leftover::Unopened:
        return start + QStringLiteral("未能删除：现在打不开它所在的文件夹。请查看后自行删除。");
    case Leftover::NotRemoved:
    case Leftover::Unreachable:
        break;
    }
    const QString why = left.errnum == ENOTEMPTY || left.errnum == EEXIST ? QStringLiteral("其中还有别的文件。") : systemErrorText(left.errnum);
    return start + QStringLiteral("未能删除：%1请查看后自行删除。").arg(why);
}

// Sets a damaged entry aside under a name of its own, and says once where it lies and what it was about.
void setAside(int journal, const QString& journalPath, const QByteArray& name, const About& about) {
    QByteArray aside = kDamagedEntry + name;
    bool moved = false;
    for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
        moved = ::renameat2(journal, name.constData(), journal, aside.constData(), RENAME_NOREPLACE) == 0;
        if (!moved && errno != EEXIST)
            break;
        if (!moved)
            aside = uniqueName(kDamagedEntry + name + '-');
    }
    const QString where = QDir::toNativeSeparators(journalPath + u'/' + QFile::decodeName(moved ? aside : name));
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

// Goes through the entries no save holds, each locked and read: `finish` says whether it may go. A damaged
// entry (or anything else there) is set aside with `setAsideDamaged`, else left for the start.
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
        if (stop && stop->load())
            return;
        if (name.startsWith(kDamagedEntry))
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
        // An entry naming no maker is this machine's; one naming no time was made by its folder's last change.
        if (maker && !isOursToFinish(*maker, made > 0 ? made : qint64(status.st_mtim.tv_sec), self)) {
            // One that may be this machine's under an earlier host name is named to the user at the start.
            if (setAsideDamaged && mayBeThisMachineRenamed(*maker))
                nameEntryOfAnotherName(journal.get(), journalPath, name, status);
            continue;
        }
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

// Whether what the save made may be looked for in the folder found at `folderPath`: the folder recorded, or
// (no write in place to finish there) the one its path leads to on its device, as a share mounted again that
// numbers its nodes afresh shows it; each name is then proved by what it holds.
bool mayHoldWhatWasMade(const EntryContent& content, const struct stat& folder, const QString& folderPath) {
    return placeIs(content, folder) ||
           (content.hasPlace && !content.hasRecord && content.placePath == folderPath && content.placeDev == quint64(folder.st_dev));
}

// Finishes an entry whose target's folder is open as `folder` (not where not found or not the one recorded):
// what it made goes or is named, and a write in place is finished.
Outcome finishEntry(int entry, const QString& entryPath, const EntryContent& content, int folder, const QString& folderPath,
                    const std::atomic<bool>* stop) {
    const std::vector<Leftover> left = removeMade(content.made, folder, folderPath);
    const auto any = [&](Leftover::Why why) {
        return std::any_of(left.begin(), left.end(), [why](const Leftover& l) { return l.why == why; });
    };
    // Said before: old content kept for the user, or leftovers in a folder not opened, which go once it is.
    if (content.reported)
        return content.hasRecord || any(Leftover::Unopened) || any(Leftover::Unreachable) ? Outcome::Stays : Outcome::Done;
    // What lies on a disk or share gone still waits, said nothing of, for a save or start once it is back.
    if (any(Leftover::Unreachable))
        return Outcome::Stays;
    if (content.hasRecord && folder < 0) {
        QString text = QStringLiteral("上次保存“%1”时未能完成，现在找不到它所在的文件夹，未作恢复。保存前的内容保存在“%2”中。")
                           .arg(QDir::toNativeSeparators(content.placePath + u'/' + QFile::decodeName(content.targetName)),
                                QDir::toNativeSeparators(entryPath + u'/' + QLatin1String(kOldCopyFile)));
        for (const Leftover& l : left)
            text += QStringLiteral("那次保存留下的临时%1“%2”也未作删除，如果它还在，请自行删除。")
                        .arg(l.folder ? QStringLiteral("文件夹") : QStringLiteral("文件"), l.path);
        return sayKept(entry, text);
    }
    for (const Leftover& l : left)
        if (!say(leftoverText(folderPath, l)))
            return Outcome::Stays;
    // A leftover whose folder could not be opened stays recorded, said once, for a later start to remove.
    if (!content.hasRecord && any(Leftover::Unopened)) {
        markReported(entry, false);
        return Outcome::Stays;
    }
    if (!content.hasRecord)
        return Outcome::Done;
    const Outcome outcome = finishWriteInPlace(entry, entryPath, content, folder, folderPath, stop);
    if (outcome == Outcome::Stays)
        ::unlinkat(entry, kMadeFile, 0); // removed above where it could be, the rest named; the record stays
    return outcome;
}

} // namespace

void sweepSaveFolder(int folder, const QString& folderPath) {
    struct stat place {};
    if (::fstat(folder, &place) != 0)
        return;
    forEachUnusedEntry(false, nullptr, [&](int entry, const QString& entryPath, const EntryContent& content) {
        if (!content.hasPlace)
            return Outcome::Done; // killed before it named its folder: nothing of it is anywhere
        if (content.reported)
            return Outcome::Stays; // left for the user
        if (mayHoldWhatWasMade(content, place, folderPath))
            return finishEntry(entry, entryPath, content, folder, folderPath, nullptr);
        // Its path, not its node (a stick or share mounted again, another folder there): nothing proved, it is named.
        if (!content.hasRecord && content.placePath == folderPath)
            return finishEntry(entry, entryPath, content, -1, folderPath, nullptr);
        return Outcome::Stays; // another folder's
    });
}

void finishUnfinishedSaves(const std::atomic<bool>* stop) {
    forEachUnusedEntry(true, stop, [stop](int entry, const QString& entryPath, const EntryContent& content) {
        if (!content.hasPlace)
            return Outcome::Done;
        // Found as a save finds it, the folder must be the one written into; one on a disk gone waits for it.
        const QString place = content.placePath + QStringLiteral("/.quillmere-place");
        const std::optional<SaveLocation> location = locateForSave(place);
        if (!location && isDiskOrShareGone(unreachable(AT_FDCWD, QFile::encodeName(place).constData())))
            return Outcome::Stays;
        struct stat status {};
        const bool found =
            location && ::fstat(location->folder.get(), &status) == 0 && mayHoldWhatWasMade(content, status, location->folderPath);
        if (!found && !content.hasRecord && mountGoneOn(content.placePath))
            return Outcome::Stays;
        return finishEntry(entry, entryPath, content, found ? location->folder.get() : -1,
                           found ? location->folderPath : content.placePath, stop);
    });
}

} // namespace qm
