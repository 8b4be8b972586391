// Machines saving into one folder of a share at once, stood for by mounts of one folder (bindfs, through
// whose one mount the locks taken through another are not seen, as on a Windows share written from
// several machines; and the tests' own share keeping what it saw of each name for twenty seconds, as sshfs
// does), each machine a process with a home, runtime folder, journal and machine identity of
// its own: every save succeeds or says the target was replaced meanwhile, the target is there at every
// moment, and neither machine removes what the other made, at work or left by a killed save (but for the
// new file of a turn it takes over, moved out of the way of that save's commit). Saves that
// add a record to what the file holds (RFInt.ini, the energy table) take their turn across machines: no
// record said saved is lost, and a turn left by a killed save is named, or removed where it is stale by
// the share's clock; a save whose turn another machine took over (its share held up) never commits.
// Where the user's home lies on the share too, the machines share one journal of unfinished saves: a
// machine's start and saves finish only what its own saves left, never what another machine's save is
// making (or writing in place) that moment, nor what one killed there left, which that machine's next
// start removes.
#include "fuse_mount.h"
#include "live_turn.h"
#include "other_users.h"
#include "save_ways.h"
#include "saves/file_descriptor.h"
#include "saves/file_replacement.h"
#include "saves/leftover_sweep.h"
#include "saves/machine_identity.h"
#include "saves/save_journal.h"
#include "saves/save_notices.h"
#include "saves/save_target.h"
#include "support/own_mount_namespace.h"
#include "support/share_fs.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using save_ways::Way;

namespace {

// Run once as a save moves a file into a name `heldMoveInto` (renameat, renameat2, linkat), before the move
// reaches the file system, so that a test holds the move there as a share that hangs holds it up on the
// way; and as a save makes a folder whose name starts with `heldMakingOf` (the folder of its new file).
std::function<void()> heldMove;
QByteArray heldMoveInto;
std::function<void()> heldMaking;
QByteArray heldMakingOf;
// Where a save has just moved the file or folder named `killedHavingMoved` away from that name (renameat,
// renameat2, or unlinkat once it has a second name), its process is killed.
QByteArray killedHavingMoved;

void runHeld(std::function<void()>* hook, bool matches) {
    if (*hook && matches)
        std::exchange(*hook, nullptr)();
}

// Whether the last name of `path` is `name`.
bool lastNameIs(const char* path, const QByteArray& name) {
    const char* slash = std::strrchr(path, '/');
    return !name.isEmpty() && name == (slash ? slash + 1 : path);
}

int moved(int result, const char* from) {
    if (result == 0 && lastNameIs(from, killedHavingMoved))
        std::raise(SIGKILL);
    return result;
}

template <typename Function>
Function library(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// The program's moves and folders made, through the test's hooks, then the C library's.
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept {
    runHeld(&heldMove, lastNameIs(to, heldMoveInto));
    static const auto call = library<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return moved(call(fromFolder, from, toFolder, to, flags), from);
}
extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    runHeld(&heldMove, lastNameIs(to, heldMoveInto));
    static const auto call = library<int (*)(int, const char*, int, const char*)>("renameat");
    return moved(call(fromFolder, from, toFolder, to), from);
}
extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    runHeld(&heldMove, lastNameIs(to, heldMoveInto));
    static const auto call = library<int (*)(int, const char*, int, const char*, int)>("linkat");
    return call(fromFolder, from, toFolder, to, flags);
}
extern "C" int unlinkat(int folder, const char* name, int flags) noexcept {
    static const auto call = library<int (*)(int, const char*, int)>("unlinkat");
    return moved(call(folder, name, flags), name);
}
extern "C" int mkdirat(int folder, const char* name, mode_t mode) noexcept {
    runHeld(&heldMaking, !heldMakingOf.isEmpty() && QByteArray(name).startsWith(heldMakingOf));
    static const auto call = library<int (*)(int, const char*, mode_t)>("mkdirat");
    return call(folder, name, mode);
}

namespace {

const QString kReplaced = QStringLiteral("文件在保存时被替换。");

const Way& wayNamed(const char* what) {
    for (const Way& way : save_ways::ways())
        if (std::string(way.what) == what)
            return way;
    ADD_FAILURE() << "no way " << what;
    return save_ways::ways().front();
}

// Runs `work` in a child process after `become`; what it wrote back.
QByteArray inChild(const std::function<void()>& become, const std::function<QByteArray()>& work) {
    int report[2];
    if (::pipe(report) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        become();
        const QByteArray out = work();
        ::_exit(::write(report[1], out.constData(), size_t(out.size())) == out.size() ? 0 : 1);
    }
    ::close(report[1]);
    const QByteArray out = others::readToEnd(report[0]);
    ::waitpid(child, nullptr, 0);
    return out;
}

// How the share answers the machines: afresh (bindfs), the system keeping what it saw of a name a second as FUSE
// does by default, or keeping nothing of it at all (as a Windows share mounted with cache=none, or NFS with noac,
// where a file another machine removed answers "no such file" through what was opened by its name); or, as sshfs
// does, with what it saw of a name for twenty seconds, whatever another machine did there since (the tests' own
// share keeping what it saw).
struct ShareKind {
    const char* what;
    int keptSeconds;    // the share's own memory of a name
    bool keptInMemory;  // the system's, a second
};
const ShareKind kShareKinds[] = {{"answeringAfresh", 0, true}, {"keepingNothingInMemory", 0, false}, {"keepingWhatItSaw", 20, true}};

// The share kinds that show a file's other names: all but those keeping what they saw, as SFTP tells no link counts.
std::vector<ShareKind> sharesShowingLinks() {
    std::vector<ShareKind> kinds;
    for (const ShareKind& kind : kShareKinds)
        if (kind.keptSeconds == 0)
            kinds.push_back(kind);
    return kinds;
}

// A share's mount command, bindfs or the tests' own share made to keep none of the share's names and statuses in
// the system's memory, where FUSE keeps them a second by default: a test whose save stands a fraction of a second
// for one that stands minutes then sees afresh what another machine did meanwhile, as that save would.
QStringList keepingNothingInMemory(QStringList command) {
    if (command.value(0) != QStringLiteral("bindfs") && command.value(0) != QStringLiteral(SHARE_FS))
        return command;
    return QStringList{command.front(), QStringLiteral("-o"), QStringLiteral("entry_timeout=0,attr_timeout=0,negative_timeout=0")} + command.mid(1);
}

// The mount command as the share kind of the test keeps the share in memory.
QStringList asKept(const ShareKind& kind, QStringList command) {
    return kind.keptInMemory ? command : keepingNothingInMemory(std::move(command));
}

// One folder mounted three times, and the homes and runtime folders of the three machines.
class Machines : public ::testing::TestWithParam<ShareKind> {
protected:
    static constexpr int kMachines = 3;
    // The command that mounts `source` on `folder` for one machine: bindfs (forcing mode 0777 on every file
    // where `forcedModes` asks, so that a save makes its new file beside the target), or the tests' own share
    // keeping what it saw. A clock of the share's own, `clockOffset` seconds from this machine's, takes the
    // tests' own share (kept what it saw or not). Where other users save through it, the share leaves the
    // permissions to the system.
    static QStringList shareCommand(const QString& source, const QString& folder, bool forcedModes = true, qint64 clockOffset = 0,
                                    bool otherUsers = false) {
        const int kept = GetParam().keptSeconds;
        if (kept == 0 && clockOffset == 0)
            return asKept(GetParam(), QStringList{QStringLiteral("bindfs")} +
                                          (forcedModes ? QStringList{QStringLiteral("--perms=0777")} : QStringList{}) + QStringList{source, folder});
        QStringList command = shareFsCommand(source, folder, clockOffset);
        if (kept > 0)
            command << QStringLiteral("-o") << QStringLiteral("cache_timeout=%1").arg(kept);
        if (otherUsers)
            command << QStringLiteral("-o") << QStringLiteral("allow_other,default_permissions");
        return asKept(GetParam(), command);
    }
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkdir(share()));
        ASSERT_TRUE(QDir().mkdir(dir_.filePath(QStringLiteral("home-elsewhere"))));
        for (int machine = 0; machine < kMachines; ++machine) {
            for (const QString& folder : {mountOf(machine), dir_.filePath(QStringLiteral("home%1").arg(machine + 1)),
                                          dir_.filePath(QStringLiteral("run%1").arg(machine + 1))})
                ASSERT_TRUE(QDir().mkdir(folder));
            mounts_[machine] = std::make_unique<fuse_mount::Mount>(shareCommand(share(), mountOf(machine)), mountOf(machine));
            ASSERT_TRUE(mounts_[machine]->mounted()) << mounts_[machine]->why().toStdString();
        }
    }
    QString share() const { return dir_.filePath(QStringLiteral("share")); }
    QString mountOf(int machine) const { return dir_.filePath(QStringLiteral("mount%1").arg(machine + 1)); }
    // Makes this process the machine: its home (and so its journal), its runtime folder and who it is.
    void become(int machine) const {
        qputenv("HOME", QFile::encodeName(dir_.filePath(QStringLiteral("home%1").arg(machine + 1))));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("run%1").arg(machine + 1))));
        ::chmod(qgetenv("XDG_RUNTIME_DIR").constData(), 0700);
        qm::machineForTests =
            qm::MachineIdentity{hostOf(machine), QByteArray::number(machine + 1).repeated(32), QByteArray(32, 'b')};
    }
    static QString hostOf(int machine) { return QStringLiteral("工作站-%1").arg(machine + 1); }
    // Runs `work` as the machine in a child process; what it wrote back.
    QByteArray on(int machine, const std::function<QByteArray()>& work) const {
        return inChild([&] { become(machine); }, work);
    }

    QTemporaryDir dir_;
    std::unique_ptr<fuse_mount::Mount> mounts_[kMachines];
};

// Runs `work` on the first `machines` machines at once, in a child process of each that starts when all
// are ready; what each wrote back.
std::vector<QByteArray> onMachinesAtOnce(int machines, const std::function<QByteArray(int machine)>& work,
                                         const std::function<void()>& meanwhile) {
    int go[2];
    if (::pipe(go) != 0)
        return {};
    std::vector<pid_t> children;
    std::vector<int> reports;
    for (int machine = 0; machine < machines; ++machine) {
        int report[2];
        if (::pipe(report) != 0)
            return {};
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(go[1]);
            char byte = 0;
            if (::read(go[0], &byte, 1) != 0) // the go: the parent closes its end
                ::_exit(2);
            const QByteArray out = work(machine);
            ::_exit(::write(report[1], out.constData(), size_t(out.size())) == out.size() ? 0 : 1);
        }
        ::close(report[1]);
        children.push_back(child);
        reports.push_back(report[0]);
    }
    ::close(go[0]);
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done.load())
            meanwhile();
    });
    ::close(go[1]);
    std::vector<QByteArray> out;
    for (const int report : reports)
        out.push_back(others::readToEnd(report));
    for (const pid_t child : children)
        ::waitpid(child, nullptr, 0);
    done.store(true);
    watcher.join();
    return out;
}

// A save that adds a record to a file, each record by a key of its own: RFInt.ini's 保  存 and the
// energy table's 输  出.
struct Adding {
    const char* what;
    QString name;
    std::function<bool(const QString& path, const QString& key, QString* reason)> save;
    // How many times the file holds each record, the seed's among them; nothing where it cannot be read
    // as whole records.
    std::function<std::optional<std::map<QString, int>>(const QString& path)> records;
    QString seedKey; // the record a seeded file holds
};

qm::storm::OverrideRecord formulaOf(const QString& key) {
    return {key, 0, QStringLiteral("1000"), QStringLiteral("0.8"), QStringLiteral("10"), QStringLiteral("0.7")};
}

std::optional<std::map<QString, int>> formulasIn(const QString& path) {
    const std::optional<QString> text = qm::readTextFile(path);
    if (!text)
        return std::nullopt;
    QStringList lines = text->split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() % 6 != 0)
        return std::nullopt;
    std::map<QString, int> records;
    for (qsizetype i = 0; i < lines.size(); i += 6)
        ++records[lines[i]];
    return records;
}

// The rows of the energy table by their quota (column C); nothing where a row's serial number is not
// its place, or a row stands after an empty one.
std::optional<std::map<QString, int>> energyRowsIn(const QString& path) {
    qm::sheet::Worksheet table;
    if (qm::sheet::readWorksheet(path, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, &table) !=
        qm::sheet::SheetError::None)
        return std::nullopt;
    std::map<QString, int> rows;
    const int last = table.cells.lastRow();
    for (int row = 3; row <= last; ++row) {
        if (table.cells.at(row, 1) != qm::sheet::Cell::numberCell(row - 2))
            return std::nullopt;
        ++rows[QString::number(table.cells.at(row, 3).number)];
    }
    return rows;
}

const std::vector<Adding>& addings() {
    static const std::vector<Adding> all = {
        {"RFInt.ini 保  存", QStringLiteral("RFInt.ini"),
         [](const QString& path, const QString& key, QString* reason) { return qm::storm::appendOverride(path, formulaOf(key), reason); },
         formulasIn, QStringLiteral("旧城")},
        {"energy table 输  出", QStringLiteral("建筑能耗表.xlsx"),
         [](const QString& path, const QString& key, QString* reason) { return save_ways::saveEnergyRow(path, key, reason, {}); },
         energyRowsIn, QStringLiteral("50")},
    };
    return all;
}

} // namespace

// Each machine saves one file 20 times while the other does, through its own mount, as a text file and as
// a workbook (written by a library, then copied): every save succeeds or says that the target was
// replaced meanwhile (by the other machine); the target is there at every moment and whole at the end;
// nothing of either machine's saves is left beside it.
TEST_P(Machines, SavingOneFileAtOnceNeverLosesIt) {
    constexpr int kSaves = 20;
    for (const char* what : {"report 保存", "hydraulic table 保存数据 as a workbook"}) {
        SCOPED_TRACE(what);
        const Way& way = wayNamed(what);
        const QString name = QStringLiteral("表.xlsx");
        way.seed(share() + u'/' + name);
        const QByteArray truth = QFile::encodeName(share() + u'/' + name);
        std::atomic<int> missing{0};
        const std::vector<QByteArray> out = onMachinesAtOnce(
            2,
            [&](int machine) {
                become(machine);
                QByteArray lines;
                for (int n = 0; n < kSaves; ++n) {
                    QString reason;
                    const bool saved = way.save(mountOf(machine) + u'/' + name, &reason, {});
                    lines += saved ? QByteArray("+\n") : "-" + reason.toUtf8() + '\n';
                }
                return lines;
            },
            [&] {
                struct stat status {};
                if (::lstat(truth.constData(), &status) != 0)
                    ++missing;
            });
        ASSERT_EQ(out.size(), 2u);
        int succeeded[2] = {0, 0};
        for (int machine : {0, 1}) {
            for (const QByteArray& line : out[size_t(machine)].split('\n')) {
                if (line == "+") {
                    ++succeeded[machine];
                } else if (!line.isEmpty()) {
                    EXPECT_EQ(line.mid(1).toStdString(), kReplaced.toStdString()) << "machine " << machine + 1;
                }
            }
            EXPECT_EQ(out[size_t(machine)].count('\n'), kSaves) << "machine " << machine + 1 << " did not run all its saves";
        }
        std::cout << what << ": " << succeeded[0] << " and " << succeeded[1] << " of " << kSaves << " saved\n";
        EXPECT_GT(succeeded[0] + succeeded[1], 0);
        EXPECT_EQ(missing.load(), 0) << "the target was missing for a moment";
        EXPECT_TRUE(way.wrote(share() + u'/' + name));
        EXPECT_EQ(save_ways::entries(share()), QStringList{name}) << save_ways::entries(share()).join(u' ').toStdString();
    }
}

// A save of the second machine's killed as it was about to put its file in place leaves that file beside
// the target: the first machine's saves and start never remove it; the second machine's start does.
TEST_P(Machines, OneMachinesSweepNeverRemovesTheOthersWork) {
    const Way& way = wayNamed("report 保存");
    const QString name = QStringLiteral("报告.txt");
    way.seed(share() + u'/' + name);
    ASSERT_TRUE(save_ways::killAtTheCommit(way, mountOf(1) + u'/' + name, [&] { become(1); }));
    const QStringList left = save_ways::entries(share());
    ASSERT_EQ(left.size(), 2) << "the killed save left nothing beside";
    const pid_t first = ::fork();
    if (first == 0) {
        become(0);
        bool ok = true;
        for (int n = 0; n < 3; ++n) {
            QString reason;
            ok = way.save(mountOf(0) + u'/' + name, &reason, {}) && ok;
        }
        qm::finishUnfinishedSaves();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first machine's saves failed";
    EXPECT_EQ(save_ways::entries(share()), left) << "the first machine removed the second's work";
    const pid_t second = ::fork();
    if (second == 0) {
        become(1);
        qm::finishUnfinishedSaves();
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_EQ(save_ways::entries(share()), QStringList{name});
}

// Two and then three machines each add 20 records to RFInt.ini and 20 rows to the energy table at once,
// through their own mounts (with two, the first saves also make the file; with three, they add to one
// there): every save said to have succeeded has its record in the file, once; every other save says
// that another machine kept its turn all the while, naming it, and has no record in the file; the
// records are the successes (and the seed's); nothing is left beside the file, nor in a machine's journal.
TEST_P(Machines, AddingRecordsAtOnceKeepsEveryRecordSaidSavedOnce) {
    constexpr int kSaves = 20;
    for (const int machines : {2, 3}) {
        for (const Adding& adding : addings()) {
            SCOPED_TRACE(std::to_string(machines) + " machines, " + adding.what);
            const QString truth = share() + u'/' + adding.name;
            for (const QString& left : save_ways::entries(share()))
                QFile::remove(share() + u'/' + left);
            const bool seeded = machines == 3;
            if (seeded) {
                ASSERT_TRUE(adding.save(truth, adding.seedKey, nullptr));
            }
            std::atomic<int> missing{0};
            std::string whenMissing; // why it was missing the first time, and what the folder held then
            const std::vector<QByteArray> out = onMachinesAtOnce(
                machines,
                [&](int machine) {
                    become(machine);
                    QByteArray lines;
                    for (int n = 0; n < kSaves; ++n) {
                        const QString key = QString::number((machine + 1) * 100 + n);
                        QString reason;
                        const bool saved = adding.save(mountOf(machine) + u'/' + adding.name, key, &reason);
                        lines += (saved ? "+" + key : "-" + key + ' ' + reason).toUtf8() + '\n';
                    }
                    for (const QString& left : save_ways::entries(qm::saveJournalFolder()))
                        lines += "!" + left.toUtf8() + '\n';
                    return lines;
                },
                [&] {
                    struct stat status {};
                    if (seeded && ::lstat(QFile::encodeName(truth).constData(), &status) != 0 && missing++ == 0)
                        whenMissing = std::strerror(errno) + (": " + save_ways::entries(share()).join(u' ').toStdString());
                });
            ASSERT_EQ(out.size(), size_t(machines));
            const std::optional<std::map<QString, int>> records = adding.records(truth);
            ASSERT_TRUE(records) << "the file does not read as whole records";
            int successes = 0;
            for (int machine = 0; machine < machines; ++machine) {
                int lines = 0;
                for (const QByteArray& line : out[size_t(machine)].split('\n')) {
                    if (line.isEmpty())
                        continue;
                    const QString text = QString::fromUtf8(line);
                    if (text.startsWith(u'!')) {
                        ADD_FAILURE() << "machine " << machine + 1 << " kept " << text.mid(1).toStdString() << " in its journal";
                        continue;
                    }
                    ++lines;
                    const QString key = text.mid(1).section(u' ', 0, 0);
                    const int kept = records->count(key) ? records->at(key) : 0;
                    if (text.startsWith(u'+')) {
                        ++successes;
                        EXPECT_EQ(kept, 1) << "record " << key.toStdString() << " was said saved";
                        continue;
                    }
                    EXPECT_EQ(kept, 0) << "record " << key.toStdString() << " was said not saved";
                    // The true reason: another machine kept its turn at the file all the while.
                    const QString reason = text.section(u' ', 1);
                    static const QRegularExpression keptTurn(QStringLiteral("^计算机“工作站-(\\d)”自 .* 起正在保存此文件"));
                    const QRegularExpressionMatch match = keptTurn.match(reason);
                    EXPECT_TRUE(match.hasMatch() && match.captured(1) != QString::number(machine + 1))
                        << "machine " << machine + 1 << ": " << reason.toStdString();
                }
                EXPECT_EQ(lines, kSaves) << "machine " << machine + 1 << " did not run all its saves";
            }
            int recordsKept = 0;
            for (const auto& [key, count] : *records)
                recordsKept += count;
            EXPECT_EQ(recordsKept, successes + (seeded ? 1 : 0));
            if (seeded) {
                EXPECT_EQ(records->count(adding.seedKey) ? records->at(adding.seedKey) : 0, 1) << "the old record";
            }
            std::cout << machines << " machines, " << adding.what << ": " << successes << " saved of " << machines * kSaves
                      << ", " << recordsKept << " records\n";
            EXPECT_EQ(missing.load(), 0) << "the file was missing for a moment (" << whenMissing << ")";
            EXPECT_EQ(save_ways::entries(share()), QStringList{adding.name}) << save_ways::entries(share()).join(u' ').toStdString();
        }
    }
}

// The turn file at `path` rewritten to say it was taken at `time` (by its machine's clock).
void retimeTurn(const QString& path, qint64 time) {
    QString text = QString::fromUtf8(bytesOf(path));
    text.replace(QRegularExpression(QStringLiteral("\ntime=\\d+\n")), QStringLiteral("\ntime=%1\n").arg(time));
    writeBytes(path, text.toUtf8());
}

// Dates the file at `path` `age` seconds back from `now` (by the share's clock), as a colleague's touch does.
void dateBack(const QString& path, qint64 now, qint64 age) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {now - age, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << std::strerror(errno);
}

// A save of the second machine's killed as it was about to put its file in place leaves its turn at
// RFInt.ini. While the share keeps dating the turn file anew (as a save at work keeps touching it), the
// first machine's save waits for it, then says which machine has been saving the file since when (the
// time the turn file gives, by its machine's clock, here an hour behind), naming the turn file, and leaves
// the file as it was. Once the share dates it more than two minutes back, however recent the time it
// gives (its machine's clock an hour ahead), the first machine's save takes the turn over, moving aside
// and removing the new file the killed save left beside the file, and adds its record to what the file
// holds; the second machine's start then finds nothing left to do.
TEST_P(Machines, ATurnLeftByAKilledSaveOnAnotherMachineIsTakenOverOnceStale) {
    const Way& way = wayNamed("RFInt.ini 保  存");
    const QString name = QStringLiteral("RFInt.ini");
    way.seed(share() + u'/' + name);
    const QByteArray seeded = bytesOf(share() + u'/' + name);
    ASSERT_TRUE(save_ways::killAtTheCommit(way, mountOf(1) + u'/' + name, [&] { become(1); }));
    const QString turn = share() + QStringLiteral("/.RFInt.ini.quillmere-turn");
    ASSERT_TRUE(QFileInfo::exists(turn)) << "the killed save left no turn: " << save_ways::entries(share()).join(u' ').toStdString();

    auto saveOnFirst = [&] {
        return QString::fromUtf8(on(0, [&] {
            QString reason;
            return qm::storm::appendOverride(mountOf(0) + u'/' + name, formulaOf(QStringLiteral("新城")), &reason)
                       ? QByteArray("+")
                       : reason.toUtf8();
        }));
    };
    const qint64 anHourAgo = QDateTime::currentSecsSinceEpoch() - 3600;
    retimeTurn(turn, anHourAgo);
    const QString reason = [&] {
        const LiveTurn live(turn);
        return saveOnFirst();
    }();
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("^计算机“工作站-2”自 (\\S+ \\S+) 起正在保存此文件.*可删除它留下的“(.*)”后再试。$"))
            .match(reason);
    ASSERT_TRUE(said.hasMatch()) << reason.toStdString();
    EXPECT_EQ(said.captured(2), mountOf(0) + QStringLiteral("/.RFInt.ini.quillmere-turn"));
    EXPECT_EQ(said.captured(1), QDateTime::fromSecsSinceEpoch(anHourAgo).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_EQ(bytesOf(share() + u'/' + name), seeded);

    retimeTurn(turn, QDateTime::currentSecsSinceEpoch() + 3600);
    ASSERT_NO_FATAL_FAILURE(dateBack(turn, QDateTime::currentSecsSinceEpoch(), 130));
    EXPECT_EQ(saveOnFirst().toStdString(), "+");
    EXPECT_EQ(save_ways::entries(share()), QStringList{name}) << "the stale turn, or the new file it named, stays";
    const std::optional<std::map<QString, int>> records = formulasIn(share() + u'/' + name);
    ASSERT_TRUE(records);
    EXPECT_EQ(*records, (std::map<QString, int>{{QStringLiteral("旧城"), 1}, {QStringLiteral("新城"), 1}}));
    EXPECT_EQ(on(1, [] {
                  qm::finishUnfinishedSaves();
                  return (qm::takeSaveNotices() + save_ways::entries(qm::saveJournalFolder())).join(u'\n').toUtf8();
              }).toStdString(),
              "");
    EXPECT_EQ(save_ways::entries(share()), QStringList{name});
}

// A save that takes long keeps its turn: whichever of its steps it stands at long (writing its new file, or
// about to put it in place), its turn file, which the share dates three minutes back meanwhile (as if it
// stood there that long), is dated anew by its next step, so that no other machine takes it for stale.
TEST_P(Machines, ASaveThatTakesLongKeepsItsTurn) {
    const QString name = QStringLiteral("RFInt.ini");
    wayNamed("RFInt.ini 保  存").seed(share() + u'/' + name);
    const QByteArray turn = QFile::encodeName(share() + QStringLiteral("/.RFInt.ini.quillmere-turn"));
    const QByteArray ages = on(0, [&] {
        const auto datedBack = [&] {
            const timespec times[2] = {{0, UTIME_OMIT}, {QDateTime::currentSecsSinceEpoch() - 180, 0}};
            return ::utimensat(AT_FDCWD, turn.constData(), times, 0) == 0;
        };
        // How far back the share dates the turn file.
        const auto age = [&] {
            struct stat status {};
            return ::stat(turn.constData(), &status) == 0 ? QByteArray::number(QDateTime::currentSecsSinceEpoch() - status.st_mtim.tv_sec)
                                                        : QByteArray("none");
        };
        qm::FileReplacement file(mountOf(0) + u'/' + name);
        QString reason;
        if (!file.openTarget(&reason, qm::FileReplacement::LockWait::WaitForTurn) || !file.open(&reason) || !datedBack() ||
            !file.write(bytesOf(share() + u'/' + name), &reason))
            return reason.toUtf8() + " (or the turn file could not be dated back)";
        const QByteArray afterWriting = age();
        QByteArray atCommit;
        qm::FileReplacement::beforeRename = [&] { atCommit = age(); };
        if (!datedBack() || !file.commit(&reason))
            return reason.toUtf8() + " (or the turn file could not be dated back)";
        return "written " + afterWriting + " s back, at the commit " + atCommit + " s back";
    });
    const QRegularExpressionMatch dated = QRegularExpression(QStringLiteral("^written (-?\\d+) s back, at the commit (-?\\d+) s back$")).match(QString::fromUtf8(ages));
    ASSERT_TRUE(dated.hasMatch()) << ages.toStdString();
    for (const int step : {1, 2})
        EXPECT_TRUE(dated.captured(step).toInt() >= 0 && dated.captured(step).toInt() < 60) << ages.toStdString();
}

// A save of this machine's killed as it was about to put its file in place leaves its turn: this
// machine's next save removes it, whether the killed save's journal is this user's (where the save
// clears what it recorded) or lies elsewhere (another user's, or lost: its process is gone), and goes
// through at once. So does a turn file that names this machine and a process that did not make it: one
// running that started at another time, or one that names no start (such as process 1, which runs).
TEST_P(Machines, ATurnOfThisMachineWhoseSaveIsGoneIsRemovedByItsNextSave) {
    for (const char* what : {"RFInt.ini 保  存", "energy table 输  出"}) {
        const Way& way = wayNamed(what);
        for (const bool ownJournal : {true, false}) {
            SCOPED_TRACE(std::string(what) + (ownJournal ? ", the killed save's journal this user's" : ", its journal elsewhere"));
            const QString name = QStringLiteral("表.xlsx");
            way.seed(share() + u'/' + name);
            const QString turn = QStringLiteral(".表.xlsx.quillmere-turn");
            ASSERT_TRUE(save_ways::killAtTheCommit(way, mountOf(0) + u'/' + name, [&] {
                become(0);
                if (!ownJournal)
                    qputenv("HOME", QFile::encodeName(dir_.filePath(QStringLiteral("home-elsewhere"))));
            }));
            ASSERT_TRUE(save_ways::entries(share()).contains(turn)) << save_ways::entries(share()).join(u' ').toStdString();
            const QByteArray reason = on(0, [&] {
                QString why;
                return way.save(mountOf(0) + u'/' + name, &why, {}) ? QByteArray("+") : why.toUtf8();
            });
            EXPECT_EQ(reason.toStdString(), "+");
            EXPECT_TRUE(way.wrote(share() + u'/' + name));
            EXPECT_FALSE(save_ways::entries(share()).contains(turn));
            if (ownJournal) {
                EXPECT_EQ(save_ways::entries(share()), QStringList{name}) << save_ways::entries(share()).join(u' ').toStdString();
            }
            // (A folder a killed save made its new file in stays where its journal lies elsewhere.)
            for (const QString& left : save_ways::entries(share()))
                QFile::remove(share() + u'/' + left) || QDir(share() + u'/' + left).removeRecursively();
        }
    }
    char space[128] = {};
    ASSERT_GT(::readlink("/proc/self/ns/pid", space, sizeof space - 1), 0);
    const struct {
        const char* what;
        QByteArray pid, start;
    } forged[] = {{"process 1 with no start", "1", ""}, {"this test's process, started at another time", QByteArray::number(::getpid()), "1"}};
    for (const auto& f : forged) {
        SCOPED_TRACE(f.what);
        const Way& way = wayNamed("RFInt.ini 保  存");
        const QString name = QStringLiteral("RFInt.ini");
        way.seed(share() + u'/' + name);
        writeBytes(share() + QStringLiteral("/.RFInt.ini.quillmere-turn"),
                   "quillmere turn\nhost=" + hostOf(0).toUtf8() + "\nmachine=" + QByteArray(32, '1') + "\nboot=" + QByteArray(32, 'b') +
                       "\nspace=" + QByteArray(space) + "\npid=" + f.pid + "\nstart=" + f.start +
                       "\ntime=" + QByteArray::number(QDateTime::currentSecsSinceEpoch()) + "\nsave=1\n");
        const QByteArray reason = on(0, [&] {
            QString why;
            return way.save(mountOf(0) + u'/' + name, &why, {}) ? QByteArray("+") : why.toUtf8();
        });
        EXPECT_EQ(reason.toStdString(), "+");
        EXPECT_TRUE(way.wrote(share() + u'/' + name));
        EXPECT_EQ(save_ways::entries(share()), QStringList{name});
        QFile::remove(share() + u'/' + name);
    }
}

namespace {

// Names, one string, as a failure shows them.
std::string listed(const QStringList& names) {
    return names.join(QStringLiteral(" | ")).toStdString();
}

// What the second machine is to the first, both running: a machine of its own, or a clone of it (a
// virtual machine copied with its machine id, booted on its own) started before or after it. `started`:
// when its boot began, in seconds from now.
struct OtherMachine {
    const char* what;
    bool clone;
    qint64 started;
};
const OtherMachine kOtherMachines[] = {
    {"another machine", false, -1800},
    {"a clone started before it", true, -7200},
    {"a clone started after it", true, -1800},
};

// Two machines whose user's home lies on the share (a network home used from two workstations): one
// folder mounted twice, each machine's home and work folder seen through its own mount, so that the
// journal of unfinished saves is one for both and a lock one machine holds on its entry is not seen by
// the other. Each machine has a runtime folder of its own (the folders for libraries lie there).
class TwoMachines : public ::testing::TestWithParam<ShareKind> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkdir(share()) && QDir().mkdir(share() + QStringLiteral("/home")) &&
                    QDir().mkdir(share() + QStringLiteral("/work")));
        for (int machine : {0, 1}) {
            ASSERT_TRUE(QDir().mkdir(mountOf(machine)) && QDir().mkdir(runOf(machine)));
            ASSERT_EQ(::chmod(QFile::encodeName(runOf(machine)).constData(), 0700), 0);
            const int kept = GetParam().keptSeconds;
            mounts_[machine] = std::make_unique<fuse_mount::Mount>(
                kept == 0 ? asKept(GetParam(), {QStringLiteral("bindfs"), share(), mountOf(machine)})
                          : shareFsCommand(share(), mountOf(machine)) + QStringList{QStringLiteral("-o"), QStringLiteral("cache_timeout=%1").arg(kept)},
                mountOf(machine));
            ASSERT_TRUE(mounts_[machine]->mounted()) << mounts_[machine]->why().toStdString();
        }
        journal_ = QString::fromUtf8(on(0, [] { return qm::saveJournalFolder().toUtf8(); }));
        ASSERT_TRUE(journal_.startsWith(mountOf(0) + QStringLiteral("/home/"))) << "no journal in the home on the share";
        // Looked at in the shared folder itself: a mount may show what it saw a while ago.
        journal_ = share() + journal_.mid(mountOf(0).size());
    }
    QString share() const { return dir_.filePath(QStringLiteral("share")); }
    QString mountOf(int machine) const { return dir_.filePath(QStringLiteral("mount%1").arg(machine + 1)); }
    QString runOf(int machine) const { return dir_.filePath(QStringLiteral("run%1").arg(machine + 1)); }
    // The work folder as the machine sees it, and as it is.
    QString workOf(int machine) const { return mountOf(machine) + QStringLiteral("/work"); }
    QString work() const { return share() + QStringLiteral("/work"); }
    // What the journal holds: each entry, and each file in it.
    QStringList journal() const {
        QStringList all;
        for (const QString& entry : save_ways::entries(journal_))
            all << entry + u'/' + save_ways::entries(journal_ + u'/' + entry).join(u' ');
        return all;
    }
    void become(int machine) const {
        qputenv("HOME", QFile::encodeName(mountOf(machine) + QStringLiteral("/home")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runOf(machine)));
        qm::machineForTests = machines_[machine];
    }
    // Makes the second machine `other` to the first, which started an hour ago.
    void secondIs(const OtherMachine& other) {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        machines_[0].bootStart = now - 3600;
        machines_[1] = {QStringLiteral("工作站-2"), other.clone ? machines_[0].machine : QByteArray(32, '2'), QByteArray(32, 'c'),
                        now + other.started};
    }
    // Runs `work` as the machine in a child process; what it wrote back.
    QByteArray on(int machine, const std::function<QByteArray()>& work) const {
        return inChild([&] { become(machine); }, work);
    }
    // The first machine's start, then a save of its own into the work folder: what it was told, and why
    // its save failed, where it did.
    QString firstMachinesStartAndSave(const Way& way) const {
        return QString::fromUtf8(on(0, [&] {
            qm::finishUnfinishedSaves();
            QString reason;
            const bool saved = way.save(workOf(0) + QStringLiteral("/其他.xlsx"), &reason, {});
            QStringList told = qm::takeSaveNotices();
            if (!saved)
                told << QStringLiteral("其他.xlsx not saved: ") + reason;
            return told.join(u'\n').toUtf8();
        }));
    }

    QTemporaryDir dir_;
    std::unique_ptr<fuse_mount::Mount> mounts_[2];
    QString journal_; // the journal both machines share, in the shared folder
    // Who the machines are: each its own, unless a test makes the second otherwise.
    qm::MachineIdentity machines_[2] = {{QStringLiteral("工作站-1"), QByteArray(32, '1'), QByteArray(32, 'b')},
                                        {QStringLiteral("工作站-2"), QByteArray(32, '2'), QByteArray(32, 'b')}};
};

// A save of the second machine's run in a child process and stopped at a hook of its commit: at() waits
// until it stands there (or has ended), and finish() lets it go on and gives what it said ("+" when it
// saved, else its reason).
class StoppedSave {
public:
    StoppedSave(const std::function<void()>& become, std::function<void()>* hook, const std::function<bool(QString*)>& save,
                const std::function<void()>& whenStopped = {}) {
        int ready[2], go[2], report[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0 || ::pipe(report) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            ::close(report[0]);
            become();
            // Stopped the first time it comes there. The go is a byte: a save stopped beside this one holds a
            // copy of this one's end of the pipe too.
            *hook = [&, stopped = false]() mutable {
                if (std::exchange(stopped, true))
                    return;
                if (whenStopped)
                    whenStopped();
                char byte = 's';
                if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1)
                    ::_exit(2);
            };
            QString reason;
            const QByteArray out = save(&reason) ? QByteArray("+") : reason.toUtf8();
            ::_exit(::write(report[1], out.constData(), size_t(out.size())) == out.size() ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(go[0]);
        ::close(report[1]);
        ready_ = ready[0];
        go_ = go[1];
        report_ = report[0];
    }
    ~StoppedSave() {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        for (const int fd : {ready_, go_, report_})
            if (fd >= 0)
                ::close(fd);
    }
    StoppedSave(const StoppedSave&) = delete;
    StoppedSave& operator=(const StoppedSave&) = delete;

    bool at() {
        char byte = 0;
        return child_ > 0 && ::read(ready_, &byte, 1) == 1;
    }
    QString finish() {
        const char go = 'g';
        if (::write(go_, &go, 1) != 1)
            return QStringLiteral("the save could not be let go on");
        ::close(go_);
        go_ = -1;
        const QByteArray out = others::readToEnd(report_);
        report_ = -1;
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
        return QString::fromUtf8(out);
    }

private:
    pid_t child_ = -1;
    int ready_ = -1, go_ = -1, report_ = -1;
};

} // namespace

// The second machine (another machine, or a clone of the first started before or after it) has its save
// stand at its commit, its new file made (beside the target on the share, and for a workbook in its
// folder for libraries too), when the first machine starts and saves into the same folder: the first
// machine's start and save leave all of that, and the entry in the journal they share, as they are, and
// say nothing; the second machine's save then puts its content in place.
TEST_P(TwoMachines, OneMachinesStartAndSaveLeaveTheOthersSaveAtWorkAsItIs) {
    for (const OtherMachine& other : kOtherMachines) {
        for (const char* what : {"report 保存", "hydraulic table 保存数据 as a workbook"}) {
            SCOPED_TRACE(std::string(other.what) + ", " + what);
            secondIs(other);
            const Way& way = wayNamed(what);
            const QString name = QStringLiteral("报告.xlsx");
            way.seed(work() + u'/' + name);
            StoppedSave second([&] { become(1); }, &qm::FileReplacement::beforeRename,
                               [&](QString* reason) { return way.save(workOf(1) + u'/' + name, reason, {}); });
            ASSERT_TRUE(second.at()) << "the second machine's save did not reach its commit";
            const QStringList atWork = save_ways::entries(work());
            ASSERT_EQ(atWork.size(), 2) << "the save at work made nothing beside its target";
            const QStringList library = save_ways::entries(runOf(1));
            const QStringList journalAtWork = journal();
            ASSERT_EQ(journalAtWork.size(), 1) << journalAtWork.join(u' ').toStdString();

            EXPECT_EQ(firstMachinesStartAndSave(way).toStdString(), "");
            QStringList expected = atWork + QStringList{QStringLiteral("其他.xlsx")};
            expected.sort();
            EXPECT_EQ(listed(save_ways::entries(work())), listed(expected));
            EXPECT_EQ(listed(save_ways::entries(runOf(1))), listed(library));
            EXPECT_EQ(listed(journal()), listed(journalAtWork));

            EXPECT_EQ(second.finish().toStdString(), "+");
            EXPECT_TRUE(way.wrote(work() + u'/' + name));
            EXPECT_EQ(listed(save_ways::entries(work())), listed({QStringLiteral("其他.xlsx"), name}));
            EXPECT_EQ(listed(save_ways::entries(runOf(1))), "");
            EXPECT_EQ(listed(journal()), "");
            QFile::remove(workOf(0) + QStringLiteral("/其他.xlsx")); // through the mount that saved it, which keeps what it saw for a while
        }
    }
}

// The second machine (another machine, or a clone of the first) writes a file of two names in place, and
// stands part-way through it (its first part written over the old content) when the first machine starts
// and saves into the same folder: the first machine puts nothing back, says nothing, and leaves the entry
// (with its copies) as it is; the second machine's save then ends with its content under both names.
// Only on the shares that show a file's other names: one that keeps what it saw, as sshfs, shows every file
// with one name, so that no file is written in place there.
class TwoMachinesShowingLinks : public TwoMachines {};

TEST_P(TwoMachinesShowingLinks, OneMachinesStartPutsNothingBackOverTheOthersWriteInPlace) {
    const QByteArray old(4000, 'o');
    const QByteArray fresh(8000, 'n');
    const QByteArray partWay = QByteArray(2000, 'n') + QByteArray(2000, 'o');
    for (const OtherMachine& other : kOtherMachines) {
        SCOPED_TRACE(other.what);
        secondIs(other);
        QFile::remove(work() + QStringLiteral("/副本.txt"));
        writeBytes(work() + QStringLiteral("/报告.txt"), old);
        ASSERT_EQ(::link(QFile::encodeName(work() + QStringLiteral("/报告.txt")).constData(),
                         QFile::encodeName(work() + QStringLiteral("/副本.txt")).constData()),
                  0);
        const QString target = workOf(1) + QStringLiteral("/报告.txt");
        StoppedSave second(
            [&] { become(1); }, &qm::FileReplacement::beforeWriteInPlace,
            [&](QString* reason) { return qm::writeFileWhole(target, fresh, reason); },
            [&] {
                // The write in place under way: its first part is over the old content.
                const qm::FileDescriptor file(::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC));
                if (!file.isOpen() || ::pwrite(file.get(), fresh.constData(), 2000, 0) != 2000)
                    ::_exit(3);
            });
        ASSERT_TRUE(second.at()) << "the second machine's save did not reach its write in place";
        ASSERT_EQ(bytesOf(work() + QStringLiteral("/报告.txt")), partWay);
        const QStringList journalAtWork = journal();
        ASSERT_EQ(journalAtWork.size(), 1) << journalAtWork.join(u' ').toStdString();

        EXPECT_EQ(firstMachinesStartAndSave(wayNamed("report 保存")).toStdString(), "");
        EXPECT_EQ(bytesOf(work() + QStringLiteral("/报告.txt")), partWay) << "the first machine wrote into the file";
        EXPECT_EQ(listed(journal()), listed(journalAtWork));

        EXPECT_EQ(second.finish().toStdString(), "+");
        EXPECT_EQ(bytesOf(work() + QStringLiteral("/报告.txt")), fresh);
        EXPECT_EQ(bytesOf(work() + QStringLiteral("/副本.txt")), fresh);
        EXPECT_EQ(listed(journal()), "");
        QFile::remove(workOf(0) + QStringLiteral("/其他.xlsx"));
    }
}

// A save of the second machine (another machine, or a clone of the first) killed at its commit leaves what
// it made (beside the target, and for a workbook in its folder for libraries) and its entry: the first
// machine's start and save leave them; the second machine's next start removes them. Where the second is
// the first machine itself before it started again, the first machine's start removes them. An entry as
// the program's earlier versions named it is judged as they judged it where that is safe: without the
// time it was made, by when its folder was last changed (at the kill, after every machine here started but
// before the first machine started again); without its maker, as the first machine's own.
TEST_P(TwoMachines, WhatAKilledSaveLeftIsFinishedByItsOwnMachine) {
    const OtherMachine& another = kOtherMachines[0];
    const OtherMachine& clone = kOtherMachines[1];
    const OtherMachine itselfBefore{"the first machine itself, started again since", true, -7200};
    enum class Named { AsNow, WithoutTime, WithoutMaker };
    const struct {
        const char* what;
        const OtherMachine& killer;
        Named named;
        bool firstFinishes;
    } cases[] = {
        {"report 保存", another, Named::AsNow, false},
        {"hydraulic table 保存数据 as a workbook", another, Named::AsNow, false},
        {"report 保存", another, Named::WithoutMaker, true},
        {"hydraulic table 保存数据 as a workbook", another, Named::WithoutMaker, true},
        {"report 保存", clone, Named::AsNow, false},
        {"report 保存", clone, Named::WithoutTime, false},
        {"hydraulic table 保存数据 as a workbook", itselfBefore, Named::AsNow, true},
        {"hydraulic table 保存数据 as a workbook", itselfBefore, Named::WithoutTime, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + c.killer.what +
                     (c.named == Named::WithoutTime    ? ", its entry named without the time it was made"
                      : c.named == Named::WithoutMaker ? ", its entry named without its maker"
                                                       : ""));
        secondIs(c.killer);
        const bool itself = &c.killer == &itselfBefore;
        if (itself)
            machines_[1].host = machines_[0].host;
        const Way& way = wayNamed(c.what);
        const QString name = QStringLiteral("报告.xlsx");
        way.seed(work() + u'/' + name);
        ASSERT_TRUE(save_ways::killAtTheCommit(way, workOf(1) + u'/' + name, [&] { become(1); }));
        if (itself)
            machines_[0].bootStart = QDateTime::currentSecsSinceEpoch() + 1;
        const QStringList left = save_ways::entries(work());
        ASSERT_EQ(left.size(), 2) << "the killed save left nothing beside its target";
        const QStringList library = save_ways::entries(runOf(1));
        ASSERT_EQ(library.size(), QString(c.what).contains(QStringLiteral("workbook")) ? 1 : 0);
        const QStringList entries = save_ways::entries(journal_);
        ASSERT_EQ(entries.size(), 1);
        if (c.named != Named::AsNow) {
            const QString renamed = c.named == Named::WithoutMaker ? entries.front().left(16) : entries.front().section(u'.', 0, -2);
            ASSERT_TRUE(QDir(journal_).rename(entries.front(), renamed));
        }
        const QStringList journalLeft = journal();

        EXPECT_EQ(firstMachinesStartAndSave(way).toStdString(), "");
        if (c.firstFinishes) {
            EXPECT_EQ(listed(save_ways::entries(work())), listed({QStringLiteral("其他.xlsx"), name}));
            EXPECT_EQ(listed(save_ways::entries(runOf(1))), "");
            EXPECT_EQ(listed(journal()), "");
        } else {
            QStringList expected = left + QStringList{QStringLiteral("其他.xlsx")};
            expected.sort();
            EXPECT_EQ(listed(save_ways::entries(work())), listed(expected));
            EXPECT_EQ(listed(save_ways::entries(runOf(1))), listed(library));
            EXPECT_EQ(listed(journal()), listed(journalLeft));
        }

        EXPECT_EQ(on(1,
                     [] {
                         qm::finishUnfinishedSaves();
                         return qm::takeSaveNotices().join(u'\n').toUtf8();
                     })
                      .toStdString(),
                  "");
        EXPECT_EQ(listed(save_ways::entries(work())), listed({QStringLiteral("其他.xlsx"), name}));
        EXPECT_EQ(listed(save_ways::entries(runOf(1))), "");
        EXPECT_EQ(listed(journal()), "");
        EXPECT_EQ(bytesOf(work() + u'/' + name), save_ways::seedBytes(way)) << "the target is not as it was";
        QFile::remove(workOf(0) + QStringLiteral("/其他.xlsx")); // through the mount that saved it, which keeps what it saw for a while
    }
}

// Two clones of one machine (the same machine id, each booted on its own), the user's home on the share,
// each start the program and add a record to RFInt.ini 20 times at once: every save said to have succeeded
// has its record in the file, once; every other save says that the other machine kept its turn all the
// while, and has no record in the file; neither machine is told of an unfinished save; the file is there at
// every moment, and nothing is left beside it or in the journal.
TEST_P(TwoMachines, ClonesAddingRecordsAtOnceKeepEveryRecordSaidSaved) {
    constexpr int kSaves = 20;
    secondIs(kOtherMachines[1]);
    const QString truth = work() + QStringLiteral("/RFInt.ini");
    ASSERT_TRUE(qm::storm::appendOverride(truth, formulaOf(QStringLiteral("旧城")), nullptr));
    std::atomic<int> missing{0};
    const std::vector<QByteArray> out = onMachinesAtOnce(
        2,
        [&](int machine) {
            become(machine);
            QByteArray lines;
            for (int n = 0; n < kSaves; ++n) {
                const QString key = QString::number((machine + 1) * 100 + n);
                QString reason;
                qm::finishUnfinishedSaves();
                const bool saved = qm::storm::appendOverride(workOf(machine) + QStringLiteral("/RFInt.ini"), formulaOf(key), &reason);
                lines += (saved ? "+" + key : "-" + key + ' ' + reason).toUtf8() + '\n';
            }
            for (const QString& notice : qm::takeSaveNotices())
                lines += "!" + notice.toUtf8() + '\n';
            return lines;
        },
        [&] {
            struct stat status {};
            if (::lstat(QFile::encodeName(truth).constData(), &status) != 0)
                ++missing;
        });
    ASSERT_EQ(out.size(), 2u);
    const std::optional<std::map<QString, int>> records = formulasIn(truth);
    ASSERT_TRUE(records) << "the file does not read as whole records";
    int successes = 0;
    for (int machine : {0, 1}) {
        for (const QByteArray& line : out[size_t(machine)].split('\n')) {
            const QString text = QString::fromUtf8(line);
            const QString key = text.mid(1).section(u' ', 0, 0);
            const int kept = records->count(key) ? records->at(key) : 0;
            if (text.startsWith(u'+')) {
                ++successes;
                EXPECT_EQ(kept, 1) << "record " << key.toStdString() << " was said saved";
            } else if (text.startsWith(u'-')) {
                EXPECT_EQ(kept, 0) << "record " << key.toStdString() << " was said not saved";
                EXPECT_TRUE(text.section(u' ', 1).startsWith(QStringLiteral("计算机“工作站-%1”自 ").arg(2 - machine)))
                    << "machine " << machine + 1 << ": " << text.toStdString();
            } else if (!text.isEmpty()) {
                ADD_FAILURE() << "machine " << machine + 1 << " was told: " << text.mid(1).toStdString();
            }
        }
    }
    int recordsKept = 0;
    for (const auto& [key, count] : *records)
        recordsKept += count;
    EXPECT_EQ(recordsKept, successes + 1);
    EXPECT_EQ(records->count(QStringLiteral("旧城")) ? records->at(QStringLiteral("旧城")) : 0, 1) << "the old record";
    std::cout << "2 clones, RFInt.ini: " << successes << " saved of " << 2 * kSaves << "\n";
    EXPECT_EQ(missing.load(), 0) << "the file was missing for a moment";
    EXPECT_EQ(listed(save_ways::entries(work())), "RFInt.ini");
    EXPECT_EQ(listed(journal()), "");
}

namespace {

// Lays this process (a child) out as a machine of its own made from an image, as a container on this
// host is: a mount and host name namespace with the host name `host`, this host's boot id, and no machine
// id (/etc/machine-id, and /var/lib/dbus/machine-id where the system has one, laid over by the empty file
// `empty`). Nothing, or the step the system refused and why.
QByteArray becomeMachineWithoutId(const QByteArray& host, const QByteArray& empty) {
    const auto refused = [](const QByteArray& step) { return step + ": " + ::strerror(errno); };
    if (const QByteArray step = own_mount_namespace::enter(CLONE_NEWUTS); !step.isEmpty())
        return step;
    if (::sethostname(host.constData(), size_t(host.size())) != 0)
        return refused("the host name");
    for (const char* id : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
        if (::access(id, F_OK) == 0 && ::mount(empty.constData(), id, nullptr, MS_BIND, nullptr) != 0)
            return refused(QByteArray("an empty ") + id);
    return {};
}

// Containers made from one image on this host, each a namespace with no machine id, this host's boot id
// and a host name of its own, and each with its home (so its journal) in a folder of its own unless a
// test gives them one.
class MachinesWithoutAnId : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        writeBytes(dir_.filePath(QStringLiteral("empty")), {});
        const QString refused = QString::fromLocal8Bit(inChild([] {}, [&] { return layOut("probe"); }));
        if (!refused.isEmpty())
            GTEST_SKIP() << "this system cannot lay out a machine of its own: " << refused.toStdString();
    }
    QByteArray layOut(const QByteArray& host) const {
        return becomeMachineWithoutId(host, QFile::encodeName(dir_.filePath(QStringLiteral("empty"))));
    }
    // Runs `work` on the machine named `host`, its home `home`, in a child process; what it wrote back.
    QByteArray on(const QByteArray& host, const QString& home, const std::function<QByteArray()>& work) const {
        return inChild(
            [&] {
                qputenv("HOME", QFile::encodeName(home));
                if (!layOut(host).isEmpty())
                    ::_exit(3);
            },
            work);
    }
    QString folder(const QString& name) const {
        const QString path = dir_.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    QTemporaryDir dir_;
};

} // namespace

// A save of RFInt.ini on a machine without a machine id, killed as it was about to put its file in place,
// leaves its turn; the journal of its user lies elsewhere (another home). The machine's next save takes the
// turn as its own machine's, left by a process that is gone, and goes through.
TEST_F(MachinesWithoutAnId, ASaveAfterAKilledOneTakesTheTurnItLeft) {
    const QString work = folder(QStringLiteral("work"));
    const QString target = work + QStringLiteral("/RFInt.ini");
    ASSERT_TRUE(qm::storm::appendOverride(target, formulaOf(QStringLiteral("旧城")), nullptr));
    const Way& way = wayNamed("RFInt.ini 保  存");
    ASSERT_TRUE(save_ways::killAtTheCommit(way, target, [&] {
        qputenv("HOME", QFile::encodeName(folder(QStringLiteral("elsewhere"))));
        if (!layOut("ws-1").isEmpty())
            ::_exit(3);
    }));
    ASSERT_TRUE(save_ways::entries(work).contains(QStringLiteral(".RFInt.ini.quillmere-turn")))
        << "the killed save left no turn: " << save_ways::entries(work).join(u' ').toStdString();
    const QByteArray said = on("ws-1", folder(QStringLiteral("home")), [&] {
        QString reason;
        return qm::storm::appendOverride(target, formulaOf(QStringLiteral("新城")), &reason) ? QByteArray("+") : reason.toUtf8();
    });
    EXPECT_EQ(said.toStdString(), "+");
    const std::optional<std::map<QString, int>> records = formulasIn(target);
    ASSERT_TRUE(records);
    EXPECT_EQ(*records, (std::map<QString, int>{{QStringLiteral("旧城"), 1}, {QStringLiteral("新城"), 1}}));
    EXPECT_FALSE(save_ways::entries(work).contains(QStringLiteral(".RFInt.ini.quillmere-turn")));
}

// Two such machines share a home (so a journal): a save of the second's killed at its commit leaves what it
// made and its entry, which the first machine's start and save leave as they are; the second machine's
// start removes them. The first machine may as well be the second whose host name changed since (a
// container started anew under another name): its start says, once, where what the save left and its
// entry lie, so that the user may remove them while the name stays changed.
TEST_F(MachinesWithoutAnId, EachFinishesOnlyItsOwnKilledSaves) {
    const QString work = folder(QStringLiteral("work"));
    const QString home = folder(QStringLiteral("home"));
    const Way& way = wayNamed("report 保存");
    const QString name = QStringLiteral("报告.xlsx");
    way.seed(work + u'/' + name);
    ASSERT_TRUE(save_ways::killAtTheCommit(way, work + u'/' + name, [&] {
        qputenv("HOME", QFile::encodeName(home));
        if (!layOut("ws-2").isEmpty())
            ::_exit(3);
    }));
    const QStringList left = save_ways::entries(work);
    ASSERT_EQ(left.size(), 2) << "the killed save left nothing beside its target";
    const auto startAndSave = [&](const QByteArray& host) {
        return QString::fromUtf8(on(host, home, [&] {
            qm::finishUnfinishedSaves();
            QString reason;
            QStringList told = qm::takeSaveNotices();
            if (!way.save(work + QStringLiteral("/其他.xlsx"), &reason, {}))
                told << QStringLiteral("其他.xlsx not saved: ") + reason;
            return told.join(u'\n').toUtf8();
        }));
    };
    const QString journal = QString::fromUtf8(on("ws-2", home, [] { return qm::saveJournalFolder().toUtf8(); }));
    const QStringList entries = save_ways::entries(journal);
    ASSERT_EQ(entries.size(), 1);
    QString leftFolder;
    for (const QString& each : left)
        if (each != name)
            leftFolder = each;
    EXPECT_EQ(startAndSave("ws-1").toStdString(),
              QStringLiteral("上次保存到文件夹“%1”时未能完成，留下了临时文件夹“%1/%2”。那次保存记下的计算机名称与本机现在的不同（本机没有机器标识，"
                             "只能凭计算机名相认，可能此后改过计算机名），无法确认是本机的那次保存，未作处理。若本机和与本机共用此主文件夹的计算机上"
                             "都已没有程序在保存此文件，请自行处理它们，并删除数据文件夹中那次保存的记录“%3/%4”。")
                  .arg(work, leftFolder, journal, entries.front())
                  .toStdString());
    EXPECT_EQ(startAndSave("ws-1").toStdString(), "") << "said again";
    QStringList expected = left + QStringList{QStringLiteral("其他.xlsx")};
    expected.sort();
    EXPECT_EQ(listed(save_ways::entries(work)), listed(expected)) << "the first machine finished the second's save";
    EXPECT_EQ(startAndSave("ws-2").toStdString(), "");
    EXPECT_EQ(listed(save_ways::entries(work)), listed({QStringLiteral("其他.xlsx"), name}));
    EXPECT_EQ(bytesOf(work + u'/' + name), save_ways::seedBytes(way));
}

// Machine A's save of a file that takes turns stands longer than its turn keeps (the share dates its turn
// file more than two minutes back) while machine B saves the file: A stands as it makes its new file (so
// that its turn names none yet; B then stands at its own commit while A goes on), at its commit before its
// last looks, or after them with its move into place held up on the way (a share that hung). B takes the
// turn over and says it saved; A goes on and says that its turn was taken over, also where someone who may
// write A's turn file had it name a decoy as A's new file. The file holds every record said saved (the seed's
// and B's) and nothing else, and nothing is left beside it (but the decoy) or in either journal.
// A's new file lies beside the target (a share that forces modes) or in a folder of its own there. A's stand,
// which lets its turn go stale in two minutes, lasts a fraction of a second here: A's mount keeps nothing in
// memory, as it would have let go of what it saw of A's folder by then. (Within that memory, its folder's
// name, moved away by B, still leads to the folder, and A's journal keeps its entry till a start that sees
// the name gone, as it does on a stick whose driver lost its disk and answers every look with nothing there.)
TEST_P(Machines, ASaveWhoseTurnWasTakenOverNeverCommits) {
    enum class Stands { MakingItsFile, AtItsCommit, InItsMove };
    const struct {
        Stands stands;
        const char* what;
        size_t adding;
        bool forcedModes;
        bool decoy = false; // someone who may write A's turn file has it name another file as A's new one
    } cases[] = {
        {Stands::MakingItsFile, "A stands as it makes its new file", 0, false},
        {Stands::MakingItsFile, "A stands as it makes its new file", 1, true},
        {Stands::AtItsCommit, "A stands at its commit", 0, true},
        {Stands::AtItsCommit, "A stands at its commit", 1, false},
        {Stands::InItsMove, "A's move into place is held up", 0, false},
        {Stands::InItsMove, "A's move into place is held up", 1, true},
        {Stands::InItsMove, "A's move into place is held up, its turn file naming a decoy as its new file", 0, false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        const Adding& adding = addings()[c.adding];
        SCOPED_TRACE(std::string(c.what) + ", " + adding.what + (c.forcedModes ? ", its new file beside the target" : ", its new file in a folder of its own"));
        const QString base = dir_.filePath(QStringLiteral("taken%1").arg(++n));
        const QString share = base + QStringLiteral("/share"), mountA = base + QStringLiteral("/a"), mountB = base + QStringLiteral("/b");
        ASSERT_TRUE(QDir().mkpath(share) && QDir().mkpath(mountA) && QDir().mkpath(mountB));
        fuse_mount::Mount a(keepingNothingInMemory(shareCommand(share, mountA, c.forcedModes)), mountA),
            b(keepingNothingInMemory(shareCommand(share, mountB, c.forcedModes)), mountB);
        ASSERT_TRUE(a.mounted() && b.mounted()) << a.why().toStdString() << b.why().toStdString();
        const QString truth = share + u'/' + adding.name;
        ASSERT_TRUE(adding.save(truth, adding.seedKey, nullptr));
        const QByteArray name = QFile::encodeName(adding.name);

        std::function<void()>* at = c.stands == Stands::MakingItsFile ? &heldMaking
                                    : c.stands == Stands::AtItsCommit ? &qm::FileReplacement::beforeRename
                                                                      : &heldMove;
        StoppedSave first(
            [&] {
                become(0);
                heldMoveInto = name;
                heldMakingOf = '.' + name + ".quillmere-";
            },
            at, [&](QString* reason) { return adding.save(mountA + u'/' + adding.name, QStringLiteral("100"), reason); });
        ASSERT_TRUE(first.at()) << "A's save did not come to where it stands";
        const QString turn = share + QStringLiteral("/.") + adding.name + QStringLiteral(".quillmere-turn");
        const QString decoy = share + QStringLiteral("/.") + adding.name + QStringLiteral(".quillmere-Decoy1");
        if (c.decoy) {
            const QByteArray text = bytesOf(turn);
            const qsizetype work = text.indexOf("\nwork=");
            ASSERT_GE(work, 0) << "A's turn file names no new file: " << text.toStdString();
            writeBytes(decoy, "someone else's");
            writeBytes(turn, text.left(work) + "\nwork=" + QFile::encodeName(QFileInfo(decoy).fileName()).toHex() + '\n');
        }
        ASSERT_NO_FATAL_FAILURE(dateBack(turn, QDateTime::currentSecsSinceEpoch(), 130));
        auto saveOnB = [&](QString* reason) { return adding.save(mountB + u'/' + adding.name, QStringLiteral("200"), reason); };
        if (c.stands == Stands::MakingItsFile) {
            StoppedSave second([&] { become(1); }, &qm::FileReplacement::beforeRename, saveOnB);
            ASSERT_TRUE(second.at()) << "B's save did not come to its commit";
            EXPECT_EQ(first.finish().toStdString(), qm::kTurnTakenOver.toStdString());
            EXPECT_EQ(second.finish().toStdString(), "+");
        } else {
            EXPECT_EQ(QString::fromUtf8(on(1, [&] {
                          QString reason;
                          return saveOnB(&reason) ? QByteArray("+") : reason.toUtf8();
                      })).toStdString(),
                      "+");
            EXPECT_EQ(first.finish().toStdString(), qm::kTurnTakenOver.toStdString());
        }
        const std::optional<std::map<QString, int>> records = adding.records(truth);
        ASSERT_TRUE(records) << "the file does not read as whole records";
        EXPECT_EQ(*records, (std::map<QString, int>{{adding.seedKey, 1}, {QStringLiteral("200"), 1}}));
        EXPECT_EQ(listed(save_ways::entries(share)), listed(c.decoy ? QStringList{QFileInfo(decoy).fileName(), adding.name} : QStringList{adding.name}));
        for (const int machine : {0, 1})
            EXPECT_EQ(on(machine, [] { return save_ways::entries(qm::saveJournalFolder()).join(u' ').toUtf8(); }).toStdString(), "")
                << "machine " << machine + 1 << "'s journal";
    }
}

// Machine A's save stands at its commit longer than its turn keeps; machine B, taking the turn over, is killed
// just as it has moved A's new file (beside the target, or the folder it lies in) out of A's way, before it
// removed A's turn file. A then says that its turn was taken over (never that a file does not exist), writes
// nothing and removes its turn file; the machines' next starts remove what B moved aside. The file holds what
// it held.
TEST_P(Machines, AHolderWhoseNewFileATakerKilledMovedAsideSaysItsTurnWasTaken) {
    for (const bool forcedModes : {false, true}) {
        SCOPED_TRACE(forcedModes ? "its new file beside the target" : "its new file in a folder of its own");
        const QString base = dir_.filePath(forcedModes ? QStringLiteral("aside-beside") : QStringLiteral("aside-folder"));
        const QString share = base + QStringLiteral("/share"), mountA = base + QStringLiteral("/a"), mountB = base + QStringLiteral("/b");
        ASSERT_TRUE(QDir().mkpath(share) && QDir().mkpath(mountA) && QDir().mkpath(mountB));
        fuse_mount::Mount a(keepingNothingInMemory(shareCommand(share, mountA, forcedModes)), mountA),
            b(keepingNothingInMemory(shareCommand(share, mountB, forcedModes)), mountB);
        ASSERT_TRUE(a.mounted() && b.mounted()) << a.why().toStdString() << b.why().toStdString();
        const Adding& adding = addings()[0];
        const QString truth = share + u'/' + adding.name;
        ASSERT_TRUE(adding.save(truth, adding.seedKey, nullptr));
        StoppedSave first([&] { become(0); }, &qm::FileReplacement::beforeRename,
                          [&](QString* reason) { return adding.save(mountA + u'/' + adding.name, QStringLiteral("100"), reason); });
        ASSERT_TRUE(first.at()) << "A's save did not come to its commit";
        const QStringList atWork = save_ways::entries(share).filter(QRegularExpression(QStringLiteral("^\\.RFInt\\.ini\\.quillmere-\\w{6}$")));
        ASSERT_EQ(atWork.size(), 1) << "A's save made no new file of its own: " << listed(save_ways::entries(share));
        ASSERT_NO_FATAL_FAILURE(dateBack(share + QStringLiteral("/.RFInt.ini.quillmere-turn"), QDateTime::currentSecsSinceEpoch(), 130));
        on(1, [&] {
            killedHavingMoved = QFile::encodeName(atWork.front());
            QString reason;
            adding.save(mountB + u'/' + adding.name, QStringLiteral("200"), &reason);
            return reason.toUtf8();
        });
        ASSERT_FALSE(QFileInfo::exists(share + u'/' + atWork.front())) << "B was not killed having moved A's new file aside";
        EXPECT_EQ(first.finish().toStdString(), qm::kTurnTakenOver.toStdString());
        for (const int machine : {0, 1})
            on(machine, [] {
                qm::finishUnfinishedSaves();
                return qm::takeSaveNotices().join(u'\n').toUtf8();
            });
        const std::optional<std::map<QString, int>> records = adding.records(truth);
        ASSERT_TRUE(records) << "the file does not read as whole records";
        EXPECT_EQ(*records, (std::map<QString, int>{{adding.seedKey, 1}}));
        EXPECT_EQ(listed(save_ways::entries(share)), listed({adding.name}));
    }
}

// Machines save into one folder of a share whose clock is ten minutes ahead of this machine's, or behind it
// (the tests' own share, mounted once for each machine). A turn file of a third machine that keeps touching
// it is never taken over, however far its date lies from this machine's clock: the save waits its ten
// seconds, names that machine, and writes nothing. Nor is one nobody touches that the share dates a minute
// back, still younger than two minutes as the save gives up. One that the share dates more than two minutes
// back, or an hour ahead (a colleague's touch, a clock gone wrong), by its own clock is taken over at once, and
// one it dates 117 s back as the save first looks at it once it is two minutes old, as the save waits: the new
// file its save made is moved out of the way and removed with it, and the save goes through.
TEST_P(Machines, ATurnsAgeIsMeasuredByTheSharesClock) {
    const QByteArray held = qm::saveWorkName("RFInt.ini", false, "3");
    const QByteArray thirdMachinesTurn = "quillmere turn\nhost=工作站-3\nmachine=" + QByteArray(32, '3') + "\nboot=" + QByteArray(32, 'b') +
                                         "\nspace=4026531836\npid=1\nstart=1\ntime=" +
                                         QByteArray::number(QDateTime::currentSecsSinceEpoch()) + "\nsave=3\nwork=" + held.toHex() + '\n';
    for (const qint64 offset : {600, -600}) {
        SCOPED_TRACE("the share's clock " + std::to_string(offset) + " s from this machine's");
        const QString base = dir_.filePath(QStringLiteral("clock%1").arg(offset));
        const QString source = base + QStringLiteral("/source"), first = base + QStringLiteral("/first"),
                      third = base + QStringLiteral("/third");
        ASSERT_TRUE(QDir().mkpath(source) && QDir().mkpath(first) && QDir().mkpath(third));
        fuse_mount::Mount firstMount(shareCommand(source, first, false, offset), first), thirdMount(shareCommand(source, third, false, offset), third);
        ASSERT_TRUE(firstMount.mounted() && thirdMount.mounted()) << firstMount.why().toStdString() << thirdMount.why().toStdString();
        const QString turn = source + QStringLiteral("/.RFInt.ini.quillmere-turn");
        const QString work = source + u'/' + QFile::decodeName(held);
        const Way& way = wayNamed("RFInt.ini 保  存");
        way.seed(source + QStringLiteral("/RFInt.ini"));
        const QByteArray seeded = bytesOf(source + QStringLiteral("/RFInt.ini"));
        // `dated`, where given, runs as the save has first looked at the turn and made its own beside it.
        auto saveOnFirst = [&](const std::function<void()>& dated = {}) {
            return QString::fromUtf8(on(0, [&] {
                heldMoveInto = ".RFInt.ini.quillmere-turn";
                heldMove = dated;
                QString reason;
                return way.save(first + QStringLiteral("/RFInt.ini"), &reason, {}) ? QByteArray("+") : reason.toUtf8();
            }));
        };

        {
            SCOPED_TRACE("a turn kept touched");
            writeBytes(third + QStringLiteral("/.RFInt.ini.quillmere-turn"), thirdMachinesTurn);
            const LiveTurn live(third + QStringLiteral("/.RFInt.ini.quillmere-turn"));
            const QString reason = saveOnFirst();
            EXPECT_TRUE(reason.startsWith(QStringLiteral("计算机“工作站-3”自 "))) << reason.toStdString();
            EXPECT_EQ(bytesOf(source + QStringLiteral("/RFInt.ini")), seeded);
            EXPECT_TRUE(QFileInfo::exists(turn)) << "the live turn was taken over";
        }
        for (const qint64 age : {60, 117, 130, -3600}) {
            SCOPED_TRACE("a turn nobody touches, dated " + std::to_string(age) + " s back by the share's clock");
            writeBytes(turn, thirdMachinesTurn);
            writeBytes(work, "the third machine's new file");
            // Dated 117 s back as the save first sees it, however long the save took to come there.
            const auto datedBack = [&, age] { dateBack(turn, QDateTime::currentSecsSinceEpoch() + offset, age); };
            ASSERT_NO_FATAL_FAILURE(dateBack(turn, QDateTime::currentSecsSinceEpoch() + offset, age == 117 ? 0 : age));
            const QString reason = saveOnFirst(age == 117 ? std::function<void()>(datedBack) : std::function<void()>());
            if (age == 60) {
                EXPECT_TRUE(reason.startsWith(QStringLiteral("计算机“工作站-3”自 "))) << reason.toStdString();
                EXPECT_EQ(bytesOf(source + QStringLiteral("/RFInt.ini")), seeded);
                EXPECT_EQ(listed(save_ways::entries(source)), listed({QFile::decodeName(held), QStringLiteral(".RFInt.ini.quillmere-turn"),
                                                                      QStringLiteral("RFInt.ini")}));
                continue;
            }
            EXPECT_EQ(reason.toStdString(), "+");
            EXPECT_TRUE(way.wrote(source + QStringLiteral("/RFInt.ini")));
            EXPECT_EQ(listed(save_ways::entries(source)), "RFInt.ini");
            way.seed(source + QStringLiteral("/RFInt.ini"));
        }
    }
}

// A save taking a third machine's stale turn over is killed just as it has moved the new file that turn names
// out of the way (a file beside the target, or the folder it lies in): what it moved is in its journal by what
// it is, and this machine's next start removes it.
TEST_P(Machines, ATakerKilledHavingMovedTheNewFileAsideLeavesItToItsNextStart) {
    const QString turn = share() + QStringLiteral("/.RFInt.ini.quillmere-turn");
    wayNamed("RFInt.ini 保  存").seed(share() + QStringLiteral("/RFInt.ini"));
    for (const QByteArray& work : {qm::saveWorkName("RFInt.ini", false, "3", 0), qm::saveWorkName("RFInt.ini", false, "3", 1) + "/new"}) {
        SCOPED_TRACE(work.toStdString());
        const QString made = share() + u'/' + QFile::decodeName(work);
        if (work.contains('/')) {
            ASSERT_TRUE(QDir().mkdir(QFileInfo(made).path()));
        }
        writeBytes(made, "the third machine's new file");
        writeBytes(turn, "quillmere turn\nhost=工作站-3\nmachine=" + QByteArray(32, '3') + "\nboot=" + QByteArray(32, 'b') +
                             "\nspace=4026531836\npid=1\nstart=1\ntime=1\nsave=3\nwork=" + work.toHex() + '\n');
        ASSERT_NO_FATAL_FAILURE(dateBack(turn, QDateTime::currentSecsSinceEpoch(), 130));
        on(0, [&] {
            killedHavingMoved = work.left(work.indexOf('/') < 0 ? work.size() : work.indexOf('/'));
            QString reason;
            wayNamed("RFInt.ini 保  存").save(mountOf(0) + QStringLiteral("/RFInt.ini"), &reason, {});
            return reason.toUtf8();
        });
        ASSERT_FALSE(QFileInfo::exists(QFileInfo(made).path() == share() ? made : QFileInfo(made).path())) << "the save was not killed having moved it";
        EXPECT_EQ(on(0, [] {
                      qm::finishUnfinishedSaves();
                      return qm::takeSaveNotices().join(u'\n').toUtf8();
                  }).toStdString(),
                  "");
        EXPECT_EQ(listed(save_ways::entries(share())), listed({QStringLiteral(".RFInt.ini.quillmere-turn"), QStringLiteral("RFInt.ini")}));
        QFile::remove(turn);
    }
}

// Machine A's save (a colleague's) stands at its commit longer than its turn keeps, its new file in a folder of
// its own that the saver on machine B may not enter. In a folder the team shares, B moves A's whole folder out of
// A's way, which takes only the right to write the shared folder, and saves; A then finds its turn taken over
// and saves nothing, and A's next start removes its folder where it now lies (or, where the share numbers nodes
// by name and so proves nothing, names it). In a sticky folder, where only its owner may move A's folder or
// remove A's turn file, B does not take the turn over, nor save without one: it writes nothing, naming the turn
// file and its owner, who (or an administrator) may remove it; A then saves. The file holds the seed's record
// and that of the save that said it saved.
TEST_P(Machines, ATurnWhoseNewFileLiesInAFolderTheTakerMayNotEnter) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test takes on other users, which only an administrator may";
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(dir_.filePath(QStringLiteral("home1"))).constData(), others::kColleague, others::kGroup), 0);
    ASSERT_EQ(::chown(QFile::encodeName(dir_.filePath(QStringLiteral("home2"))).constData(), others::kSaver, others::kGroup), 0);
    for (const bool sticky : {false, true}) {
        SCOPED_TRACE(sticky ? "a sticky folder" : "a folder the team shares");
        const QString base = dir_.filePath(sticky ? QStringLiteral("sticky") : QStringLiteral("team"));
        ASSERT_TRUE(QDir().mkdir(base));
        ASSERT_EQ(::chmod(QFile::encodeName(base).constData(), 0755), 0);
        const QString share = base + QStringLiteral("/share"), mountA = base + QStringLiteral("/a"), mountB = base + QStringLiteral("/b");
        ASSERT_NO_FATAL_FAILURE(others::makeShared(share, sticky ? 01777 : 02775));
        ASSERT_TRUE(QDir().mkdir(mountA) && QDir().mkdir(mountB));
        fuse_mount::Mount a(shareCommand(share, mountA, false, 0, true), mountA), b(shareCommand(share, mountB, false, 0, true), mountB);
        ASSERT_TRUE(a.mounted() && b.mounted()) << a.why().toStdString() << b.why().toStdString();
        const Adding& adding = addings()[0];
        const QString truth = share + u'/' + adding.name;
        ASSERT_TRUE(adding.save(truth, adding.seedKey, nullptr));
        ASSERT_EQ(::chmod(QFile::encodeName(truth).constData(), 0666), 0);
        ASSERT_EQ(::chown(QFile::encodeName(truth).constData(), others::kColleague, others::kGroup), 0);
        const auto asColleague = [&] {
            become(0);
            if (!others::become(others::kColleague))
                ::_exit(3);
        };

        StoppedSave first(asColleague, &qm::FileReplacement::beforeRename,
                          [&](QString* reason) { return adding.save(mountA + u'/' + adding.name, QStringLiteral("100"), reason); });
        ASSERT_TRUE(first.at()) << "A's save did not come to its commit";
        const QStringList atWork = save_ways::entries(share).filter(QRegularExpression(QStringLiteral("^\\.RFInt\\.ini\\.quillmere-\\w{6}$")));
        ASSERT_EQ(atWork.size(), 1) << "A's save made no folder of its own: " << listed(save_ways::entries(share));
        ASSERT_NO_FATAL_FAILURE(dateBack(share + QStringLiteral("/.RFInt.ini.quillmere-turn"), QDateTime::currentSecsSinceEpoch(), 130));
        const QString reason = QString::fromUtf8(on(1, [&] {
            QString why;
            if (!others::become(others::kSaver))
                return QByteArray("the saver could not be become");
            return adding.save(mountB + u'/' + adding.name, QStringLiteral("200"), &why) ? QByteArray("+") : why.toUtf8();
        }));
        const QString kept = sticky ? QStringLiteral("100") : QStringLiteral("200");
        if (sticky) {
            EXPECT_EQ(reason.toStdString(),
                      QStringLiteral("“%1/.RFInt.ini.quillmere-turn”是本程序在几台计算机同时保存此文件时轮流使用的文件，留下它的保存已不在进行，"
                                     "但本用户无权删除它（它属于“%2”，所在的文件夹设有粘滞位，只有它的所有者可以删除它）。为免同时保存时丢失记录，"
                                     "本次未保存。请让“%2”或管理员删除“%1/.RFInt.ini.quillmere-turn”后再试。")
                          .arg(mountB, qm::userName(others::kColleague))
                          .toStdString());
            EXPECT_EQ(first.finish().toStdString(), "+");
        } else {
            EXPECT_EQ(reason.toStdString(), "+");
            EXPECT_FALSE(QFileInfo::exists(share + u'/' + atWork.front())) << "A's folder was not moved out of its way";
            EXPECT_EQ(first.finish().toStdString(), qm::kTurnTakenOver.toStdString());
            const QString told = QString::fromUtf8(inChild(asColleague, [] {
                qm::finishUnfinishedSaves();
                return qm::takeSaveNotices().join(u'\n').toUtf8();
            }));
            QStringList left = save_ways::entries(share);
            left.removeAll(adding.name);
            for (const QString& name : left) {
                EXPECT_TRUE(told.contains(name)) << name.toStdString() << " stays, unnamed: " << told.toStdString();
                QDir(share + u'/' + name).removeRecursively();
            }
            if (left.isEmpty()) {
                EXPECT_EQ(told.toStdString(), "");
            }
        }
        const std::optional<std::map<QString, int>> records = adding.records(truth);
        ASSERT_TRUE(records) << "the file does not read as whole records";
        EXPECT_EQ(*records, (std::map<QString, int>{{adding.seedKey, 1}, {kept, 1}}));
        EXPECT_EQ(listed(save_ways::entries(share)), listed({adding.name}));
    }
}

// Machine B's save of RFInt.ini stands at its commit when another program on machine A, which takes no turn
// (a text editor), writes the file anew with a record of its own: B finds the file changed since it read it,
// on a share that keeps what it saw too, reads it again and adds its record to what it holds now.
TEST_P(Machines, AFileAnotherMachinesProgramChangedMeanwhileIsReadAgain) {
    const Adding& adding = addings()[0];
    const QString truth = share() + u'/' + adding.name;
    ASSERT_TRUE(adding.save(truth, adding.seedKey, nullptr));
    StoppedSave second([&] { become(1); }, &qm::FileReplacement::beforeRename,
                       [&](QString* reason) { return adding.save(mountOf(1) + u'/' + adding.name, QStringLiteral("200"), reason); });
    ASSERT_TRUE(second.at()) << "B's save did not come to its commit";
    QStringEncoder gbk("GB18030");
    writeBytes(mountOf(0) + QStringLiteral("/编辑器.tmp"), bytesOf(truth) + QByteArray(gbk(QStringLiteral("其他\r\n0\r\n1\r\n2\r\n3\r\n4\r\n"))));
    ASSERT_EQ(::rename(QFile::encodeName(mountOf(0) + QStringLiteral("/编辑器.tmp")).constData(),
                       QFile::encodeName(mountOf(0) + u'/' + adding.name).constData()),
              0);
    EXPECT_EQ(second.finish().toStdString(), "+");
    const std::optional<std::map<QString, int>> records = adding.records(truth);
    ASSERT_TRUE(records) << "the file does not read as whole records";
    EXPECT_EQ(*records, (std::map<QString, int>{{adding.seedKey, 1}, {QStringLiteral("其他"), 1}, {QStringLiteral("200"), 1}}));
}

INSTANTIATE_TEST_SUITE_P(OnShares, Machines, ::testing::ValuesIn(kShareKinds), [](const auto& kind) { return std::string(kind.param.what); });
INSTANTIATE_TEST_SUITE_P(OnShares, TwoMachines, ::testing::ValuesIn(kShareKinds), [](const auto& kind) { return std::string(kind.param.what); });
INSTANTIATE_TEST_SUITE_P(OnShares, TwoMachinesShowingLinks, ::testing::ValuesIn(sharesShowingLinks()),
                         [](const auto& kind) { return std::string(kind.param.what); });
