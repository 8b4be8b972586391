#include "saves/share_turn.h"

#include "saves/disk_gone.h"
#include "saves/file_limits.h"
#include "saves/file_reads.h"
#include "saves/file_writes.h"
#include "saves/machine_identity.h"
#include "saves/same_file.h"
#include "saves/save_reasons.h"
#include "saves/save_target.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// The ending of a turn file's name, and its name alone where ".NAME" with it is too long or refused.
constexpr char kTurnEnding[] = ".quillmere-turn";
constexpr char kTurnHeading[] = "quillmere turn";
// How long a save waiting for a turn sleeps between looks: at random between, so that machines do not look in step.
constexpr int kTurnLookMinMilliseconds = 10;
constexpr int kTurnLookMaxMilliseconds = 40;
// How many times a folder is asked to make the turn file before its refusal is taken as its answer.
constexpr int kTurnRefusals = 3;
// Why a turn file was not made: another put something else in its work name while it was being made.
constexpr int kWorkNameReplaced = -1;
// The longest host name a message shows, in characters.
constexpr qsizetype kMaxShownHostLength = 64;
// How long a turn file stays untouched by the share's clock before no save holds it: a save touches it at each
// step, the longest (a 64 MB workbook at 1 MB/s) a minute. One dated that much ahead was dated by hand or by a
// clock gone wrong, as the share dates a save's writes as they come.
constexpr qint64 kStaleTurnSeconds = 120;
// How many names a save tries for the new file it moves out of a stale turn's way.
constexpr int kAsideAttempts = 3;

struct TurnHolder {
    bool turnFile = false; // the file starts as the program's turn files do
    bool known = false;    // ... and names a machine, a boot and a process
    ProcessIdentity process;
    QDateTime since; // when the turn was taken (else when the file was last written)
    QByteArray save; // the save's own random number
};

QByteArray turnFileText() {
    const ProcessIdentity process = thisProcess();
    return QByteArray(kTurnHeading) + "\nhost=" + process.host.toUtf8() + "\nmachine=" + process.machine +
           "\nboot=" + process.boot + "\nspace=" + process.space + "\npid=" + QByteArray::number(process.pid) +
           "\nstart=" + process.start + "\ntime=" + QByteArray::number(QDateTime::currentSecsSinceEpoch()) +
           "\nsave=" + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + '\n';
}

TurnHolder readTurnHolder(const QByteArray& bytes) {
    TurnHolder holder;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.value(0) != kTurnHeading)
        return holder;
    holder.turnFile = true;
    QMap<QByteArray, QByteArray> fields;
    for (const QByteArray& line : lines.mid(1))
        if (const qsizetype equals = line.indexOf('='); equals >= 0)
            fields.insert(line.left(equals), line.mid(equals + 1));
    bool pidRead = false, timeRead = false;
    holder.process = {QString::fromUtf8(fields.value("host")), fields.value("machine"), fields.value("boot"),
                      fields.value("space"), fields.value("start"), fields.value("pid").toLongLong(&pidRead)};
    if (const qint64 seconds = fields.value("time").toLongLong(&timeRead); timeRead)
        holder.since = QDateTime::fromSecsSinceEpoch(seconds);
    holder.save = fields.value("save");
    holder.known = !holder.process.machine.isEmpty() && !holder.process.boot.isEmpty() && pidRead && holder.process.pid > 0;
    return holder;
}

bool ofThisMachine(const TurnHolder& holder) {
    return holder.known && isOfThisMachine(holder.process);
}

// Where a save taking a stale turn over first moves the new file (or the folder) `outer` of its holder out of its
// way: a save's name of the same form, its letters drawn from that name and the holder's random number, so that
// the holder's journal records it beforehand, the holder sees its turn taken, and its next start removes what lies
// there.
QByteArray asideName(const QByteArray& outer, const QByteArray& save) {
    constexpr qsizetype kLettersDrawn = 6;
    return drawnName(outer.left(outer.size() - kLettersDrawn), "aside " + outer + ' ' + save);
}

// What stands in a turn file's name.
enum class TurnFound {
    Held,    // a turn file (one that cannot be read as such, or is empty: someone unknown's)
    Gone,    // nothing any more
    Planted, // something no save of the program makes (a link, a folder, a pipe, another file)
    Failed,  // the folder cannot be looked into (its disk or share gone): `errnum` says why
};

struct TurnSeen {
    TurnFound found = TurnFound::Held;
    int errnum = 0;
    TurnHolder holder;
    struct stat status {}; // of what stands there, asked of the file system afresh
    FileDescriptor file;   // the turn file, opened (not where this user may not read it)
};

// Looks afresh at what stands in the turn's name (a mount may still show a turn file another machine removed),
// and who holds it, read from one opening that follows no link.
TurnSeen lookAtTurn(int folder, const QByteArray& name) {
    TurnSeen seen;
    auto found = [&](TurnFound what, int errnum = 0) {
        seen.found = what;
        seen.errnum = errnum;
        return std::move(seen);
    };
    if (!freshStatusAt(folder, name.constData(), &seen.status))
        return found(errno == ENOENT ? TurnFound::Gone : TurnFound::Failed, errno);
    if (!S_ISREG(seen.status.st_mode))
        return found(TurnFound::Planted);
    seen.holder.since = QDateTime::fromSecsSinceEpoch(seen.status.st_mtim.tv_sec);
    seen.file.reset(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!seen.file.isOpen()) {
        // Another's turn file this user may not read is someone unknown's turn.
        if (errno == EACCES || errno == EPERM)
            return found(TurnFound::Held);
        return found(errno == ENOENT ? TurnFound::Gone : errno == ELOOP ? TurnFound::Planted : TurnFound::Failed, errno);
    }
    // A turn file another machine removed since it was opened answers "no such file" where the mount asks the
    // share by name (keeping nothing in memory): it is gone, as where its opening met nothing.
    if (!freshStatus(seen.file.get(), &seen.status))
        return found(errno == ENOENT ? TurnFound::Gone : TurnFound::Failed, errno);
    if (!S_ISREG(seen.status.st_mode))
        return found(TurnFound::Planted);
    const QDateTime changed = QDateTime::fromSecsSinceEpoch(seen.status.st_mtim.tv_sec);
    seen.holder = readTurnHolder(readFileStart(seen.file.get(), kMaxLockFileBytes).value_or(QByteArray()));
    if (!seen.holder.since.isValid())
        seen.holder.since = changed;
    return found(TurnFound::Held);
}

// What the share shows of a file this save has just made there: the owner it gives this user's files, and its
// time then by its own clock (never this machine's, which may differ from another machine's).
struct ShareProbe {
    bool made = false;
    uid_t owner = 0;
    struct timespec now {};
    QElapsedTimer since; // the time since, by this machine's steady clock
};

// Whether a turn seen is no save's any longer, and why.
enum class Stale {
    No,
    HolderGone, // of this machine, its process gone, this one (no save of which holds it) or not its maker
    Untouched,  // dated more than kStaleTurnSeconds from the share's clock now: its holder, if it still runs,
                // may have its new file's move into the target's place held up on the way
};
Stale staleness(const TurnSeen& seen, const ShareProbe& probe) {
    const ProcessIdentity& holder = seen.holder.process;
    if (ofThisMachine(seen.holder) &&
        (isGone(holder) || isThisProcess(holder) || (holder.start.isEmpty() && !thisProcess().start.isEmpty())))
        return Stale::HolderGone;
    if (!probe.made)
        return Stale::No;
    // Both by the share's clock: the turn file's date, and that of the file this save made moved on since.
    const qint64 age = qint64(probe.now.tv_sec) - qint64(seen.status.st_mtim.tv_sec) + probe.since.elapsed() / 1000;
    return age > kStaleTurnSeconds || age < -kStaleTurnSeconds ? Stale::Untouched : Stale::No;
}

// Moves what a stale turn's holder may have made at `outer` (its new file, or the folder its new file lies in) out of
// its way, so that a holder still at work fails to put it in place: the whole folder (which takes only the right
// to write this folder, not to enter the holder's), else the file beside the target. Of the turn file's owner
// `holder` only. It is recorded in the journal under the name it goes to, by what it is, before the move (so that
// the sweep finds it after a kill), then removed where it can be. True where nothing of it is left in the way.
bool moveOneAside(int folder, const QString& folderPath, const QByteArray& target, const QByteArray& outer, const QByteArray& save,
                  uid_t holder) {
    struct stat there {};
    if (!freshStatusAt(folder, outer.constData(), &there))
        return errno == ENOENT;
    const bool inFolder = S_ISDIR(there.st_mode);
    if ((!inFolder && !S_ISREG(there.st_mode)) || there.st_uid != holder)
        return true;
    const QByteArray inner = inFolder ? QByteArray(kNewFileName) : QByteArray();
    const QByteArray work = inFolder ? outer + '/' + inner : outer;
    const FileDescriptor node(::openat(folder, outer.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!node.isOpen())
        return errno == ENOENT;
    // The file in the folder, where this user may look into it.
    const FileDescriptor file(!inFolder ? -1 : ::openat(folder, work.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    // Without a journal it is moved and removed all the same, as a save there makes and removes its files.
    SaveJournalEntry entry;
    const bool journal = entry.open(folder, folderPath);
    for (int attempt = 0; attempt < kAsideAttempts; ++attempt) {
        // First where the holder's journal expects it, else in the form of the holder's own name, which the file
        // system took.
        const QByteArray aside = attempt == 0 ? asideName(outer, save) : saveWorkName(target, !outer.startsWith('.' + target + '.'));
        // Recorded where this save may remove it: a holder's folder it may not look into is the holder's journal's.
        const bool ours = journal && (!inFolder || file.isOpen() || attempt > 0);
        if (ours && (!entry.recordMade(aside, node.get()) || (file.isOpen() && !entry.recordMade(aside + '/' + inner, file.get())) ||
                     !entry.sync()))
            return false;
        // Moved where nothing stands: in one step, else a file by a second name and the first removed, else (a
        // file system without links) by a rename once nothing is there.
        bool moved = ::renameat2(folder, outer.constData(), folder, aside.constData(), RENAME_NOREPLACE) == 0;
        if (!moved && errno != EEXIST && errno != ENOENT && !inFolder) {
            moved = ::linkat(folder, outer.constData(), folder, aside.constData(), 0) == 0;
            // Recorded as the second name shows it (a share that numbers nodes by name) before the first goes; a
            // first name that stays would still be moved into the target's place.
            if (const FileDescriptor second(moved && ours ? ::openat(folder, aside.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1);
                second.isOpen() && entry.recordMade(aside, second.get()))
                entry.sync();
            if (moved && ::unlinkat(folder, outer.constData(), 0) != 0 && errno != ENOENT) {
                ::unlinkat(folder, aside.constData(), 0);
                return false;
            }
        }
        if (!moved && errno != EEXIST && errno != ENOENT) {
            struct stat taken {};
            moved = ::fstatat(folder, aside.constData(), &taken, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
                    ::renameat(folder, outer.constData(), folder, aside.constData()) == 0;
        }
        // Where it is no longer in its name, its holder moved it meanwhile (into the target's place), or its folder went.
        if (!moved) {
            if (!freshStatusAt(folder, outer.constData(), &there) && errno == ENOENT)
                return true;
            continue;
        }
        // Recorded again as it shows in its new name (a share that numbers nodes by name), then removed while
        // that name leads to it, once closed (FUSE hides one open): the file in a folder first.
        FileDescriptor out(::openat(folder, aside.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!out.isOpen() || (ours && !entry.recordMade(aside, out.get())) || !namesFile(folder, aside.constData(), out.get()))
            return true;
        if (inFolder) {
            const FileDescriptor opened(::openat(folder, aside.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat in {};
            if (opened.isOpen() && sameFile(opened.get(), out.get()) &&
                ::fstatat(opened.get(), inner.constData(), &in, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(in.st_mode))
                ::unlinkat(opened.get(), inner.constData(), 0);
        }
        out.reset();
        ::unlinkat(folder, aside.constData(), !inFolder ? 0 : AT_REMOVEDIR);
        return true;
    }
    return false;
}

// Moves a stale turn's new file out of its holder's way (moveOneAside): found by the names its holder's save drew
// from the turn's random number, never by what the turn file says of it, which anyone who may write the turn file
// may have changed; so a turn forged or rewritten moves nothing but what a save of that turn made.
bool moveWorkAside(int folder, const QString& folderPath, const QByteArray& target, const TurnHolder& turn, uid_t holder) {
    for (const bool shortForm : {false, true})
        for (int attempt = 0; attempt < kWorkNameAttempts && !turn.save.isEmpty(); ++attempt)
            if (!moveOneAside(folder, folderPath, target, saveWorkName(target, shortForm, turn.save, attempt), turn.save, holder))
                return false;
    return true;
}

// Whether this user may remove the file of that status from the open folder: not another user's in a sticky
// folder, unless this user owns the folder or is an administrator.
bool mayRemove(int folder, const struct stat& file) {
    struct stat status {};
    return ::geteuid() == 0 || file.st_uid == ::geteuid() || ::fstat(folder, &status) != 0 || !(status.st_mode & S_ISVTX) ||
           status.st_uid == ::geteuid();
}

// How a stale turn's take-over ended.
enum class TakenOver {
    Yes, // its turn file removed: the name is free
    No,  // it is another save's still (its lock held here, its new file not out of the way), or it went meanwhile
    Kept, // its turn file cannot be removed (`errnum` 0: another user's in a sticky folder): no turn is to be had
};

// Takes a stale turn over while its turn file's lock is free (so that two saves here never both take it): the
// new file of its save moved out of its holder's way, then the turn file removed as release() removes one.
TakenOver takeOver(int folder, const QString& folderPath, const QByteArray& target, const QByteArray& name, TurnSeen& seen, Stale why,
                   int* errnum) {
    *errnum = 0;
    if (!mayRemove(folder, seen.status))
        return TakenOver::Kept;
    if (!seen.file.isOpen() || ::flock(seen.file.get(), LOCK_EX | LOCK_NB) != 0 ||
        (why == Stale::Untouched && !moveWorkAside(folder, folderPath, target, seen.holder, seen.status.st_uid)) ||
        !namesFile(folder, name.constData(), seen.file.get()))
        return TakenOver::No;
    seen.file.reset();
    if (::unlinkat(folder, name.constData(), 0) == 0)
        return TakenOver::Yes;
    *errnum = errno;
    return errno == EPERM || errno == EACCES ? TakenOver::Kept : TakenOver::No;
}

// Why the save does not go on where a turn no save holds any longer stays in the turn's name, this user not allowed
// to remove it (`errnum` 0: another user's in a sticky folder): saves at once could lose records, and the user is
// told who may remove it.
QString unremovableTurnText(const QString& path, const struct stat& status, int errnum) {
    const QString owner = QStringLiteral("“%1”").arg(userName(status.st_uid));
    const QString why = errnum == 0 ? QStringLiteral("它属于%1，所在的文件夹设有粘滞位，只有它的所有者可以删除它").arg(owner)
                                    : systemErrorText(errnum).chopped(1);
    return QStringLiteral("“%1”是本程序在几台计算机同时保存此文件时轮流使用的文件，留下它的保存已不在进行，但本用户无权删除它（%2）。"
                          "为免同时保存时丢失记录，本次未保存。请让%3删除“%1”后再试。")
        .arg(QDir::toNativeSeparators(path), why, errnum == 0 ? owner + QStringLiteral("或管理员") : QStringLiteral("管理员"));
}

// Why the save does not go on where something else stands in the turn's name (saves at once could lose
// records); `own` is the owner the folder shows for this user's files.
QString plantedTurnText(const QString& path, const struct stat& status, uid_t own) {
    QString what = QStringLiteral("一个不是本程序建立的文件");
    if (S_ISLNK(status.st_mode))
        what = QStringLiteral("一个符号链接");
    else if (S_ISDIR(status.st_mode))
        what = QStringLiteral("一个文件夹");
    else if (S_ISFIFO(status.st_mode))
        what = QStringLiteral("一个命名管道");
    else if (S_ISSOCK(status.st_mode))
        what = QStringLiteral("一个套接字");
    else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        what = QStringLiteral("一个设备文件");
    else if (status.st_uid != own)
        what = QStringLiteral("另一个用户（%1）的一个不是本程序建立的文件").arg(userName(status.st_uid));
    return QStringLiteral("“%1”是本程序在几台计算机同时保存此文件时轮流使用的名称，现在那里却是%2，可能是有权写入此文件夹的人放在那里的。"
                          "为免同时保存时丢失记录，本次未保存。请查看并移走它后再试。")
        .arg(QDir::toNativeSeparators(path), what);
}

// A host's or program's name as a message shows it, letters, digits and ".-_" only: none reads as ours.
QString shownName(const QString& name) {
    QString plain;
    for (const QChar c : name)
        if (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_')
            plain += c;
    return plain.left(kMaxShownHostLength);
}

// Why the save gave up waiting for the turn `holder` holds, its turn file being `path`.
QString turnHeldText(const TurnHolder& holder, const QString& path, int waitMilliseconds) {
    const QString file = QDir::toNativeSeparators(path);
    const QString since = holder.since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString host = shownName(holder.process.host);
    const int seconds = waitMilliseconds / 1000;
    // A process here that runs another program is no window of this one's, whatever the turn file says.
    if (ofThisMachine(holder) && !runsThisProgram(holder.process.pid)) {
        const QString program = shownName(programName(holder.process.pid));
        const QString process = QString::number(holder.process.pid) + (program.isEmpty() ? QStringLiteral(" ") : QStringLiteral("（%1）").arg(program));
        return QStringLiteral("“%1”写明本机的进程 %2自 %3 起正在保存此文件，但这个进程运行的不是本程序。等了 %4 秒它仍未让出，本次未保存，请稍后再试。"
                              "若本机上没有本程序的窗口在保存此文件，可删除“%1”后再试。")
            .arg(file, process, since, QString::number(seconds));
    }
    if (ofThisMachine(holder))
        return kSaveInProgress;
    if (!holder.since.isValid())
        return QStringLiteral("另一台计算机或另一个程序正在保存此文件（见“%1”），等了 %2 秒仍未保存完，本次未保存，请稍后再试。")
            .arg(file, QString::number(seconds));
    if (holder.known && !host.isEmpty())
        return QStringLiteral("计算机“%1”自 %2 起正在保存此文件，等了 %3 秒仍未保存完，本次未保存，请稍后再试。"
                              "若那台计算机上已没有程序在保存此文件（如保存时断电或程序被强行关闭），可删除它留下的“%4”后再试。")
            .arg(host, since, QString::number(seconds), file);
    return QStringLiteral("另一台计算机或另一个程序自 %1 起正在保存此文件（见“%2”），等了 %3 秒仍未保存完，本次未保存，请稍后再试。"
                          "若已没有程序在保存此文件，可删除“%2”后再试。")
        .arg(since, file, QString::number(seconds));
}

// Makes the turn file `name` holding `text` where nothing stands in that name: written whole under a name of
// its own, then linked into the turn's name (only where it is free), so that the name never holds a file part
// written; without links (FAT, exFAT), made in the name at once. The turn file, locked (so that no save here
// takes it for stale); else nothing, and `cause` says why (EEXIST: another's turn). `probe` shows the first.
FileDescriptor makeTurnFile(int folder, const QByteArray& name, const QByteArray& text, SaveJournalEntry* entry, int* cause,
                            ShareProbe* probe) {
    QByteArray work = uniqueName(name + '-');
    if (work.size() > NAME_MAX)
        work = uniqueName(QByteArray(kTurnEnding) + '-');
    if (!entry || entry->recordIntent(work, false)) {
        FileDescriptor file(::openat(folder, work.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644));
        if (file.isOpen()) {
            ::flock(file.get(), LOCK_EX | LOCK_NB);
            struct stat made {};
            // Written whole, it is known by what it holds too: a share mounted again that numbers its nodes afresh
            // still shows it as this save's.
            const bool ready = (!entry || entry->recordMade(work, file.get())) &&
                               writeAll(file.get(), text.constData(), size_t(text.size()), 0) &&
                               (!entry || (entry->settle() && entry->recordTurn(name, file.get(), text) && entry->sync()));
            if (ready && freshStatus(file.get(), &made)) {
                *probe = {true, made.st_uid, made.st_mtim, {}};
                probe->since.start();
            }
            // What another put in the work name meanwhile is not linked.
            if (ready && !namesFile(folder, work.constData(), file.get())) {
                *cause = kWorkNameReplaced;
                return {};
            }
            const int linked = ready ? ::linkat(folder, work.constData(), folder, name.constData(), 0) : -1;
            const int linkError = errno;
            // The turn is held through its own name where that leads to the work file (sameContent on a share
            // that numbers by name); the work name goes once closed.
            FileDescriptor turn;
            if (linked == 0) {
                turn.reset(::openat(folder, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
                if (turn.isOpen() && !sameFile(turn.get(), file.get()) && !sameContent(turn.get(), file.get()))
                    turn.reset();
            }
            const bool workStillOurs = namesFile(folder, work.constData(), file.get());
            // What the link put in the turn's name, where it is not the save's own file, is taken out again.
            struct stat inWork {}, inTurn {};
            const bool linkedAnother = linked == 0 && !turn.isOpen() && !workStillOurs &&
                                       ::fstatat(folder, work.constData(), &inWork, AT_SYMLINK_NOFOLLOW) == 0 &&
                                       ::fstatat(folder, name.constData(), &inTurn, AT_SYMLINK_NOFOLLOW) == 0 &&
                                       sameFile(inWork, inTurn);
            if (linkedAnother)
                ::unlinkat(folder, name.constData(), 0);
            file.reset();
            if (workStillOurs)
                ::unlinkat(folder, work.constData(), 0);
            if (turn.isOpen()) {
                ::flock(turn.get(), LOCK_EX | LOCK_NB);
                return turn;
            }
            if (linkedAnother) {
                *cause = kWorkNameReplaced;
                return {};
            }
            if (linked == 0 || !ready || (linkError != EPERM && linkError != EOPNOTSUPP && linkError != ENOSYS &&
                                          linkError != EMLINK && linkError != EXDEV)) {
                *cause = linked == 0 || !ready ? EIO : linkError;
                return {};
            }
        }
    }
    // No links here: made in its name, its node recorded once made, its content once written.
    if (entry && !entry->recordTurnIntent(name))
        entry = nullptr;
    FileDescriptor made(::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644));
    if (!made.isOpen() || !namesFile(folder, name.constData(), made.get())) {
        *cause = made.isOpen() ? EEXIST : errno;
        return {};
    }
    ::flock(made.get(), LOCK_EX | LOCK_NB);
    if (entry)
        entry->recordMade(name, made.get());
    writeAll(made.get(), text.constData(), size_t(text.size()), 0);
    if (entry) {
        entry->recordTurn(name, made.get(), text);
        entry->sync();
    }
    return made;
}

} // namespace

bool isTurnHeldElsewhere(const QString& reason) {
    return reason.contains(QStringLiteral("正在保存此文件，等了")) || reason.contains(QStringLiteral("正在保存此文件（见“")) ||
           reason.contains(QStringLiteral("轮流使用的名称，现在那里却是")) || reason.contains(QStringLiteral("轮流使用的文件，留下它的保存已不在进行")) ||
           (reason.startsWith(QStringLiteral("另一台计算机或另一个程序自 ")) && reason.contains(QStringLiteral("起正在保存此文件（见“"))) ||
           reason.contains(QStringLiteral("正在保存此文件，但这个进程运行的不是本程序")) || reason == kTurnTakenOver;
}

bool ShareTurn::take(int folder, const QString& folderPath, const QByteArray& name, int waitMilliseconds, QString* error) {
    release();
    QByteArray turnName = '.' + name + kTurnEnding;
    if (turnName.size() > NAME_MAX)
        turnName = kTurnEnding;
    const QDeadlineTimer deadline(waitMilliseconds);
    ShareProbe probe;
    bool tried = false; // the name was tried for while another held it
    int refusals = 0;
    int quickLooks = 0; // looks again at once, since the last pause
    for (;;) {
        TurnSeen seen = lookAtTurn(folder, turnName);
        const QString path = folderPath + u'/' + QFile::decodeName(turnName);
        // A folder that cannot be looked into (its disk or share gone) is the save's reason.
        if (seen.found == TurnFound::Failed)
            return fail(error, systemErrorText(seen.errnum));
        // A file that is no turn file is no turn (an empty one only where it shows another owner than this
        // save's: a file system without links makes a turn file empty first).
        if (seen.found == TurnFound::Held && tried && !seen.holder.turnFile && seen.file.isOpen() &&
            (seen.status.st_size > 0 || (probe.made && seen.status.st_uid != probe.owner)))
            seen.found = TurnFound::Planted;
        if (seen.found == TurnFound::Planted)
            return fail(error, plantedTurnText(path, seen.status, probe.made ? probe.owner : ::geteuid()));
        if (seen.found == TurnFound::Held) {
            const Stale stale = staleness(seen, probe);
            int errnum = 0;
            const TakenOver taken = stale == Stale::No ? TakenOver::No : takeOver(folder, folderPath, name, turnName, seen, stale, &errnum);
            // A stale turn this user may not remove leaves no turn to be had: the save does not go on without one.
            if (taken == TakenOver::Kept)
                return fail(error, unremovableTurnText(path, seen.status, errnum));
            if (taken == TakenOver::Yes)
                seen.found = TurnFound::Gone;
        }
        // The name is tried for where free, and once while held: the file made shows the share's time and owner.
        if (seen.found == TurnFound::Gone || !tried) {
            tried = true;
            // Without a journal the turn is taken all the same; a killed save's is then stale for this machine.
            auto entry = std::make_unique<SaveJournalEntry>();
            if (!entry->open(folder, folderPath))
                entry.reset();
            const QByteArray text = turnFileText();
            int cause = 0;
            FileDescriptor made = makeTurnFile(folder, turnName, text, entry.get(), &cause, &probe);
            if (made.isOpen()) {
                folder_.reset(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
                name_ = turnName;
                text_ = text;
                made_ = text;
                seed_ = readTurnHolder(text).save;
                file_ = std::move(made);
                journal_ = std::move(entry);
                return true;
            }
            entry.reset();
            if (cause == kWorkNameReplaced)
                return fail(error, kReplaced);
            struct stat there {};
            if (cause != EEXIST && ::fstatat(folder, turnName.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    return fail(error, systemErrorText(errno));
                // Nothing in the name, yet refused: a Windows share refuses it while another's turn file goes.
                if (++refusals < kTurnRefusals) {
                    ::usleep(kTurnLookMinMilliseconds * 1000);
                    continue;
                }
                // A name refused is tried in the short form; otherwise the save goes without.
                refusals = 0;
                if (nameMayBeRefused(cause) && turnName != kTurnEnding) {
                    turnName = kTurnEnding;
                    tried = false;
                    continue;
                }
                return true;
            }
            // Taken meanwhile: looked at again at once, a few times (a mount may show name and file apart a moment).
            if (++quickLooks <= 3 && !deadline.hasExpired())
                continue;
        }
        if (deadline.hasExpired())
            return fail(error, turnHeldText(seen.holder, path, waitMilliseconds));
        const qint64 pause = std::min<qint64>(deadline.remainingTime(),
                                              QRandomGenerator::global()->bounded(kTurnLookMinMilliseconds, kTurnLookMaxMilliseconds + 1));
        ::usleep(useconds_t(std::max<qint64>(pause, 1) * 1000));
        quickLooks = 0;
    }
}

bool ShareTurn::nameWork(const QByteArray& work, QString* error) {
    if (!file_.isOpen())
        return true;
    // Recorded first beside what it held, so that the sweep knows the turn file by either; and where a save
    // taking this turn over moves the new file (or its folder) first, as it is, so that this machine's next
    // start removes it there once this save is gone.
    const QByteArray line = "work=" + work.toHex() + '\n';
    const QByteArray text = text_ + line;
    const qsizetype slash = work.indexOf('/');
    const QByteArray outer = work.left(slash < 0 ? work.size() : slash);
    aside_ = asideName(outer, seed_);
    if (journal_ && journal_->recordTurn(name_, file_.get(), text, true)) {
        const FileDescriptor made(::openat(folder_.get(), outer.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        const FileDescriptor inside(slash < 0 ? -1 : ::openat(folder_.get(), work.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (made.isOpen() && journal_->recordMade(aside_, made.get()) && inside.isOpen())
            journal_->recordMade(aside_ + work.mid(slash), inside.get());
        journal_->sync();
    }
    if (!writeAll(file_.get(), line.constData(), size_t(line.size()), off_t(text_.size())))
        return fail(error, systemErrorText(errno));
    text_ = text;
    return true;
}

void ShareTurn::refresh() {
    // Written again as it is, so that the share dates it now by its own clock; not before the work line went in
    // where the first write ended (fusefat misplaces a write past the end of a file already written over).
    if (file_.isOpen() && text_ != made_)
        writeAll(file_.get(), text_.constData(), size_t(text_.size()), 0);
}

bool ShareTurn::movedAside() const {
    struct stat aside {};
    return !aside_.isEmpty() && folder_.isOpen() && freshStatusAt(folder_.get(), aside_.constData(), &aside);
}

ShareTurn::Owned ShareTurn::owned() const {
    // Asked afresh, and told by the text the turn file was made with, its random number (a share that numbers
    // nodes by name may show another's turn file under this one's node); fusefat shows what follows only once
    // the file is closed.
    struct stat status {};
    if (!freshStatusAt(folder_.get(), name_.constData(), &status))
        return errno == ENOENT ? Owned::No : Owned::Unknown;
    if (!S_ISREG(status.st_mode))
        return Owned::No;
    const FileDescriptor file(::openat(folder_.get(), name_.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return errno == ENOENT || errno == ELOOP || errno == EACCES || errno == EPERM ? Owned::No : Owned::Unknown;
    const std::optional<QByteArray> text = readFileStart(file.get(), kMaxLockFileBytes);
    if (!text)
        return Owned::Unknown;
    return text->startsWith(made_) ? Owned::Yes : Owned::No;
}

bool ShareTurn::takenOver(QString* error) {
    if (!file_.isOpen() || !folder_.isOpen())
        return false;
    // Where the turn file cannot be looked at, the step that fails says why (its disk or share gone). A save that
    // stopped as it took the turn over (killed) may have moved the new file aside already: lost all the same.
    lost_ = lost_ || owned() == Owned::No || movedAside();
    if (lost_)
        fail(error, kTurnTakenOver);
    return lost_;
}

void ShareTurn::release() {
    // The turn file goes while it is still the one made, once closed (a Windows share keeps the name of a file
    // removed while open, refusing it to other machines); then its record in the journal.
    const bool made = file_.isOpen() && folder_.isOpen() && namesFile(folder_.get(), name_.constData(), file_.get()) &&
                      owned() == Owned::Yes;
    file_.reset();
    if (made)
        ::unlinkat(folder_.get(), name_.constData(), 0);
    // Where a save taking the turn over moved the new file (or its folder) to the name the journal expects, the
    // record stays for the next start, also where a share that numbers nodes by name shows another node there.
    if (journal_ && movedAside())
        journal_->keep();
    folder_.reset();
    name_.clear();
    text_.clear();
    made_.clear();
    seed_.clear();
    aside_.clear();
    journal_.reset();
    lost_ = false;
}

} // namespace qm
