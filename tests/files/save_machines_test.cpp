// Two machines saving into one folder of a share at once, stood for by two mounts of one folder (bindfs,
// through whose one mount the locks taken through the other are not seen, as on a Windows share written
// from two machines), each machine a process with a home, runtime folder and journal of its own: every
// save succeeds or says the target was replaced meanwhile, the target is there at every moment, and
// neither machine removes what the other made, at work or left by a killed save.
#include "files/file_checks.h"
#include "files/file_replacement.h"
#include "files/save_leftovers.h"
#include "fuse_mount.h"
#include "other_users.h"
#include "save_ways.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <iostream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using save_ways::Way;

namespace {

const QString kReplaced = QStringLiteral("文件在保存时被替换。");

const Way& wayNamed(const char* what) {
    for (const Way& way : save_ways::ways())
        if (std::string(way.what) == what)
            return way;
    ADD_FAILURE() << "no way " << what;
    return save_ways::ways().front();
}

// One folder mounted twice, and the homes and runtime folders of the two machines.
class TwoMachines : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::geteuid(), 0u) << "the mounts are made as root";
        ASSERT_TRUE(dir_.isValid());
        for (const char* name : {"share", "one", "two", "home1", "home2", "run1", "run2"})
            ASSERT_TRUE(QDir().mkdir(dir_.filePath(QString::fromLatin1(name))));
        for (int machine : {0, 1}) {
            mounts_[machine] = std::make_unique<fuse_mount::Mount>(
                QStringList{QStringLiteral("bindfs"), QStringLiteral("--perms=0777"), share(), mountOf(machine)}, mountOf(machine));
            ASSERT_TRUE(mounts_[machine]->mounted()) << mounts_[machine]->why().toStdString();
        }
    }
    QString share() const { return dir_.filePath(QStringLiteral("share")); }
    QString mountOf(int machine) const { return dir_.filePath(machine == 0 ? QStringLiteral("one") : QStringLiteral("two")); }
    // Makes this process the machine: its home (and so its journal) and its runtime folder.
    void become(int machine) const {
        qputenv("HOME", QFile::encodeName(dir_.filePath(QStringLiteral("home%1").arg(machine + 1))));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("run%1").arg(machine + 1))));
        ::chmod(qgetenv("XDG_RUNTIME_DIR").constData(), 0700);
    }

    QTemporaryDir dir_;
    std::unique_ptr<fuse_mount::Mount> mounts_[2];
};

// Runs `work` on each machine at once, in a child process of each that starts when both are ready; what
// each wrote back, one line a save ("+" for one that succeeded, "-" and the reason for one that failed).
std::vector<QByteArray> onBothAtOnce(const std::function<QByteArray(int machine)>& work, const std::function<void()>& meanwhile) {
    int go[2], report[2][2];
    if (::pipe(go) != 0 || ::pipe(report[0]) != 0 || ::pipe(report[1]) != 0)
        return {};
    pid_t children[2];
    for (int machine : {0, 1}) {
        children[machine] = ::fork();
        if (children[machine] == 0) {
            ::close(go[1]);
            char byte = 0;
            if (::read(go[0], &byte, 1) != 0) // the go: the parent closes its end
                ::_exit(2);
            const QByteArray out = work(machine);
            ::_exit(::write(report[machine][1], out.constData(), size_t(out.size())) == out.size() ? 0 : 1);
        }
        ::close(report[machine][1]);
    }
    ::close(go[0]);
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done.load())
            meanwhile();
    });
    ::close(go[1]);
    std::vector<QByteArray> out;
    for (int machine : {0, 1})
        out.push_back(others::readToEnd(report[machine][0]));
    for (const pid_t child : children)
        ::waitpid(child, nullptr, 0);
    done.store(true);
    watcher.join();
    return out;
}

} // namespace

// Each machine saves one file 20 times while the other does, through its own mount, as a text file and as
// a workbook (written by a library, then copied): every save succeeds or says that the target was
// replaced meanwhile (by the other machine); the target is there at every moment and whole at the end;
// nothing of either machine's saves is left beside it.
TEST_F(TwoMachines, SavingOneFileAtOnceNeverLosesIt) {
    constexpr int kSaves = 20;
    for (const char* what : {"report 保存", "hydraulic table 保存数据 as a workbook"}) {
        SCOPED_TRACE(what);
        const Way& way = wayNamed(what);
        const QString name = QStringLiteral("表.xlsx");
        way.seed(share() + u'/' + name);
        const QByteArray truth = QFile::encodeName(share() + u'/' + name);
        std::atomic<int> missing{0};
        const std::vector<QByteArray> out = onBothAtOnce(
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
TEST_F(TwoMachines, OneMachinesSweepNeverRemovesTheOthersWork) {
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
