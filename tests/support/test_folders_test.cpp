// What a test program or a test script killed part-way leaves in the temporary folder the suite runs in
// (its folder, and FUSE mounts in it) is cleared by the next test program to start, and nothing else is.
#include "saves/machine_identity.h"
#include "support/busy_machine.h"
#include "support/own_mount_namespace.h"
#include "support/started_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList entriesOf(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

std::string joined(const QStringList& names) {
    return names.join(QStringLiteral("  ")).toStdString();
}

// The mount points under `folder`, as the system lists them.
QStringList mountsUnder(const QString& folder) {
    QFile mountinfo(QStringLiteral("/proc/self/mountinfo"));
    QStringList found;
    if (mountinfo.open(QIODevice::ReadOnly))
        for (const QByteArray& line : mountinfo.readAll().split('\n'))
            if (const QString point = QFile::decodeName(line.split(' ').value(4)); point.startsWith(folder + u'/'))
                found << point;
    return found;
}

// The name tag of a process that has ended.
QByteArray goneProcessTag() {
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        const QByteArray tag = qm::processNameTag(qm::thisProcess());
        ::_exit(::write(out[1], tag.constData(), size_t(tag.size())) == tag.size() ? 0 : 1);
    }
    ::close(out[1]);
    char buffer[256];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    return got > 0 ? QByteArray(buffer, got) : QByteArray();
}

// What the killed program leaves that is the test's own to end, whether the sweep ran or not: the
// bindfs process of the share that hung, and any mount under `base` (which its folder's removal would
// otherwise walk into).
struct Leftovers {
    QString base;
    pid_t hanging;
    ~Leftovers() {
        if (hanging > 0)
            ::kill(hanging, SIGKILL);
        QStringList mounts = mountsUnder(base);
        std::sort(mounts.rbegin(), mounts.rend());
        for (const QString& point : mounts)
            ::umount2(QFile::encodeName(point).constData(), MNT_DETACH);
    }
};

} // namespace

TEST(TestFolders, TheNextProgramClearsWhatKilledOnesLeftAndNothingElse) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test mounts bindfs and gives a folder to another owner, which needs root";
    // `base` stands for the /tmp the suite runs in.
    const QDir own(QDir::tempPath());
    const QString base = own.filePath(QStringLiteral("base")), outside = own.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(own.mkpath(QStringLiteral("base")) && own.mkpath(QStringLiteral("outside/kept")));
    const QByteArray gone = goneProcessTag(), alive = qm::processNameTag(qm::thisProcess());
    ASSERT_FALSE(gone.isEmpty() || alive.isEmpty()) << "this machine or its boot cannot be told";
    const auto nameMaker = [](const QString& folder, const QByteArray& tag) {
        QFile maker(folder + QStringLiteral("/.maker"));
        return maker.open(QIODevice::WriteOnly) && maker.write(tag) == tag.size();
    };

    // What is not the sweep's, each with a folder "kept" in it: a live program's folder, the folder of a
    // gone maker that another user owns, a link named as the suite's folders to a folder of a gone
    // maker, folders whose maker file is missing (a folder only just made) or a link to one that names
    // a gone maker, and a folder of a gone maker under another name.
    enum Kind { Made, OtherOwner, LinkOut, NoMaker, MakerLink };
    const struct {
        QString name;
        Kind kind;
    } others[] = {{QStringLiteral("quillmere-test.live00"), Made},      {QStringLiteral("quillmere-test.owner0"), OtherOwner},
                  {QStringLiteral("quillmere-test.link00"), LinkOut},   {QStringLiteral("quillmere-test.nomakr"), NoMaker},
                  {QStringLiteral("quillmere-test.mlink0"), MakerLink}, {QStringLiteral("tmp.abcdef"), Made}};
    ASSERT_TRUE(nameMaker(outside, gone));
    ASSERT_TRUE(nameMaker(own.path(), gone));
    for (const auto& [name, kind] : others) {
        const QString folder = base + u'/' + name;
        if (kind == LinkOut) {
            ASSERT_TRUE(QFile::link(outside, folder));
            continue;
        }
        ASSERT_TRUE(QDir(base).mkpath(name + QStringLiteral("/kept")));
        if (kind == Made || kind == OtherOwner) {
            ASSERT_TRUE(nameMaker(folder, name == others[0].name ? alive : gone));
        }
        if (kind == MakerLink) {
            ASSERT_TRUE(QFile::link(own.filePath(QStringLiteral(".maker")), folder + QStringLiteral("/.maker")));
        }
        if (kind == OtherOwner) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        }
    }

    // The next test program to start, in `base`: it ends as it should.
    const auto startNextProgram = [&base] {
        const pid_t next = ::fork();
        if (next == 0) {
            ::setenv("TMPDIR", QFile::encodeName(base).constData(), 1);
            ::execl(LEFTOVER_MAKER, LEFTOVER_MAKER, "--gtest_list_tests", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        return ::waitpid(next, &status, 0) == next && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };

    // A test program and a script that runs one (tests/common/x_session.sh): while they run, the next
    // program to start leaves their folders, as it leaves the others; killed part-way, they are gone.
    Leftovers leftovers{base, 0};
    StartedProgram program({LEFTOVER_MAKER}, {{"TMPDIR", QFile::encodeName(base)}, {"OUTSIDE", QFile::encodeName(outside)}});
    QByteArray ready;
    ASSERT_TRUE(program.waitFor("ready ", &ready)) << "the program did not make what it makes: " << program.received().toStdString();
    leftovers.hanging = ready.mid(6).toInt();
    const char* script = ". '" OWN_FOLDER_SCRIPT "' && folder=$(own_folder $$) && mkdir \"$folder/home\" && echo \"$folder\" && read line";
    StartedProgram scriptRun({"bash", "-c", script}, {{"TMPDIR", QFile::encodeName(base)}});
    QByteArray scriptFolder;
    ASSERT_TRUE(scriptRun.waitFor(QFile::encodeName(base), &scriptFolder)) << "the script made no folder: " << scriptRun.received().toStdString();
    ASSERT_TRUE(QFileInfo(QFile::decodeName(scriptFolder) + QStringLiteral("/home")).isDir()) << scriptFolder.toStdString();
    const QStringList whileTheyRun = entriesOf(base);
    ASSERT_EQ(whileTheyRun.size(), std::size(others) + 2) << joined(whileTheyRun);
    ASSERT_EQ(mountsUnder(base).size(), 3) << joined(mountsUnder(base));
    ASSERT_TRUE(startNextProgram());
    ASSERT_EQ(joined(entriesOf(base)), joined(whileTheyRun)) << "a folder of a program or script that runs was cleared";
    ASSERT_TRUE(QFileInfo(QFile::decodeName(scriptFolder) + QStringLiteral("/home")).isDir()) << scriptFolder.toStdString();
    ASSERT_EQ(mountsUnder(base).size(), 3) << joined(mountsUnder(base));
    program.kill();
    scriptRun.kill();

    // The next test program to start once they are killed leaves the others only.
    EXPECT_TRUE(startNextProgram());
    EXPECT_EQ(joined(mountsUnder(base)), "");
    QStringList expected;
    for (const auto& other : others)
        expected << other.name;
    expected.sort();
    EXPECT_EQ(joined(entriesOf(base)), joined(expected));
    for (const auto& other : others)
        EXPECT_TRUE(QFileInfo(base + u'/' + other.name + QStringLiteral("/kept")).isDir()) << other.name.toStdString();
}

namespace {

// "MACHINE.BOOT" of a maker's name tag.
QByteArray machineAndBoot(const QByteArray& tag) {
    const QList<QByteArray> fields = tag.trimmed().split('.');
    return fields.size() == 5 ? fields[0] + '.' + fields[1] : "no maker named: '" + tag + "'";
}

// The name tag a script's folder (own_folder.sh), made in this process's temporary folder, names its maker by.
QByteArray scriptsMakerTag() {
    FILE* script = ::popen(". '" OWN_FOLDER_SCRIPT "' && folder=$(own_folder $$) && cat \"$folder/.maker\"", "r");
    if (!script)
        return {};
    QByteArray tag;
    char buffer[256];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, script)) > 0;)
        tag.append(buffer, qsizetype(got));
    ::pclose(script);
    return tag;
}

} // namespace

// A script's folder names its machine and boot as the test programs' sweep tells them, on this machine
// and on one without a machine id (a container, with a host name of its own), which is named by its host
// name: else the sweep would take no folder of a killed script there.
TEST(TestFolders, AScriptNamesItsMachineAsTheProgramsDoWithOrWithoutAMachineId) {
    const QByteArray programs = machineAndBoot(qm::processNameTag(qm::thisProcess()));
    EXPECT_EQ(machineAndBoot(scriptsMakerTag()).toStdString(), programs.toStdString());

    const QString empty = QDir(QDir::tempPath()).filePath(QStringLiteral("empty-machine-id"));
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        QByteArray found;
        const QByteArray host = "designer-workstation";
        if (const QByteArray refused = own_mount_namespace::enter(CLONE_NEWUTS); !refused.isEmpty()) {
            found = "refused " + refused;
        } else if (::sethostname(host.constData(), size_t(host.size())) != 0) {
            found = "no host name of its own";
        } else {
            for (const char* id : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
                if (::access(id, F_OK) == 0 && ::mount(QFile::encodeName(empty).constData(), id, nullptr, MS_BIND, nullptr) != 0)
                    found += QByteArray("no empty ") + id + ' ';
            if (!qm::thisMachine().byHostName)
                found += "the machine still has a machine id ";
            found += '\n' + machineAndBoot(scriptsMakerTag()) + '\n' + machineAndBoot(qm::processNameTag(qm::thisProcess()));
        }
        ::_exit(::write(report[1], found.constData(), size_t(found.size())) == found.size() ? 0 : 1);
    }
    ::close(report[1]);
    QByteArray found;
    char buffer[1024];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
        found.append(buffer, got);
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
    if (found.startsWith("refused "))
        GTEST_SKIP() << "this system gives no mount namespace for a machine without a machine id: " << found.mid(8).constData();
    const QList<QByteArray> lines = found.split('\n');
    ASSERT_EQ(lines.size(), 3) << found.constData();
    EXPECT_EQ(lines[0].toStdString(), "") << "the machine was not laid out";
    EXPECT_EQ(lines[1].toStdString(), lines[2].toStdString())
        << "without a machine id, the script's folder names another machine than the sweep tells";
}
