// Saves that take turns at their file (the energy table's 输  出, RFInt.ini's 保  存): instances of one
// user take turns wherever they were started from, with or without XDG_RUNTIME_DIR, so that saves at
// once lose no record; a turn folder that is not the user's own is never used, and without one the
// saves still take turns; a save that waited its ten seconds for another window's save says so.
#include "files/file_checks.h"
#include "files/file_replacement.h"
#include "other_users.h"
#include "save_ways.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace others;

namespace {

// `instances` processes saving at once, each `saves` times, each started with its own environment by
// `prepare` (run in the child before it saves): how many saves succeeded, and the reasons of the others.
int saveAtOnce(int instances, int saves, const std::function<void(int instance)>& prepare,
               const std::function<bool(int instance, int save, QString* reason)>& save, QString* reasons) {
    int report[2];
    if (::pipe(report) != 0)
        return -1;
    std::vector<pid_t> children;
    for (int i = 0; i < instances; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            prepare(i);
            QByteArray out;
            for (int n = 0; n < saves; ++n) {
                QString reason;
                out += save(i, n, &reason) ? QByteArray("+\n") : "-" + reason.toUtf8() + '\n';
            }
            ::_exit(::write(report[1], out.constData(), size_t(out.size())) == out.size() ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(report[1]);
    const QByteArray all = readToEnd(report[0]);
    for (const pid_t child : children)
        ::waitpid(child, nullptr, 0);
    int saved = 0;
    for (const QByteArray& line : all.split('\n')) {
        if (line == "+")
            ++saved;
        else if (line.startsWith('-'))
            *reasons += QString::fromUtf8(line.mid(1)) + u'\n';
    }
    return saved;
}

qm::storm::OverrideRecord formula(int instance, int save) {
    return {QStringLiteral("城%1-%2").arg(instance).arg(save), 0, QStringLiteral("1000"), QStringLiteral("0.8"),
            QStringLiteral("10"), QStringLiteral("0.7")};
}

// Every record of every instance is in the file.
void expectAllFormulas(const QString& path, int instances, int saves) {
    for (int i = 0; i < instances; ++i)
        for (int n = 0; n < saves; ++n)
            EXPECT_TRUE(qm::storm::readOverride(path, formula(i, n).name)) << formula(i, n).name.toStdString();
}

} // namespace

// Three instances, one without XDG_RUNTIME_DIR and two with runtime folders of their own, save 20
// formulas each into one RFInt.ini and 10 rows each into one energy table at once: every save is kept.
TEST(SaveTurns, InstancesTakeTurnsWhereverTheyWereStarted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("RFInt.ini"));
    const QString table = dir.filePath(QStringLiteral("建筑能耗表.xlsx"));
    auto environment = [&](int instance) {
        if (instance == 0) {
            ::unsetenv("XDG_RUNTIME_DIR");
            return;
        }
        const QByteArray runtime = QFile::encodeName(dir.filePath(QStringLiteral("runtime%1").arg(instance)));
        ::mkdir(runtime.constData(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    };
    QString reasons;
    EXPECT_EQ(saveAtOnce(3, 20, environment,
                         [&](int i, int n, QString* reason) { return qm::storm::appendOverride(settings, formula(i, n), reason); },
                         &reasons),
              60)
        << reasons.toStdString();
    expectAllFormulas(settings, 3, 20);
    EXPECT_EQ(saveAtOnce(3, 10, environment,
                         [&](int, int n, QString* reason) {
                             return save_ways::saveEnergyRow(table, QString::number(1000 + n), reason, {});
                         },
                         &reasons),
              30)
        << reasons.toStdString();
    qm::sheet::Worksheet back;
    ASSERT_EQ(qm::sheet::readWorksheet(table, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, &back),
              qm::sheet::SheetError::None);
    for (int row = 3; row < 33; ++row)
        EXPECT_FALSE(back.cells.at(row, 1).isEmpty()) << "row " << row;
    EXPECT_TRUE(back.cells.at(33, 1).isEmpty());
}

// The saver's runtime folder holds a turn folder another user made (open to all), or one of the
// saver's own open to others: neither is used (nothing is made in it), and two instances saving at once
// still take turns, on the target's folder.
TEST(SaveTurns, ATurnFolderThatIsNotTheUsersOwnIsNeverUsed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test takes on other users, which only an administrator may";
    for (const uid_t plantedBy : {kColleague, kSaver}) {
        SCOPED_TRACE(plantedBy == kColleague ? "made by a colleague" : "the saver's own, open to all");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        const QString settings = dir.filePath(QStringLiteral("RFInt.ini"));
        const QByteArray runtime = QStringLiteral("/run/user/%1").arg(kSaver).toUtf8();
        const QByteArray planted = runtime + "/quillmere-turns";
        // The runtime folders on a file system of the children's own, so that nothing of the machine's
        // is touched.
        auto prepare = [&](int) {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755") != 0 || ::mkdir("/run/user", 0755) != 0 ||
                ::mkdir(runtime.constData(), 0700) != 0 ||
                ::chown(runtime.constData(), kSaver, kSaver) != 0 || ::mkdir(planted.constData(), 0777) != 0 ||
                ::chmod(planted.constData(), 0777) != 0 || ::chown(planted.constData(), plantedBy, kGroup) != 0 || !become(kSaver))
                ::_exit(3);
            ::unsetenv("XDG_RUNTIME_DIR");
        };
        QString reasons;
        EXPECT_EQ(saveAtOnce(2, 15, prepare,
                             [&](int i, int n, QString* reason) {
                                 const bool saved = qm::storm::appendOverride(settings, formula(i, n), reason);
                                 if (!QDir(QFile::decodeName(planted)).isEmpty()) {
                                     *reason = QStringLiteral("something was made in the planted turn folder");
                                     return false;
                                 }
                                 return saved;
                             },
                             &reasons),
                  30)
            << reasons.toStdString();
        expectAllFormulas(settings, 2, 15);
    }
}

// Another window's save holds the turn at the file all the ten seconds a save waits: the save gives up
// saying that another window is saving the file, and writes nothing.
TEST(SaveTurns, ASaveThatWaitedInVainSaysAnotherWindowIsSaving) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const save_ways::Way& way : save_ways::ways()) {
        if (!way.takesTurns)
            continue;
        const QString path = dir.filePath(QStringLiteral("file.xlsx"));
        way.seed(path);
        const QByteArray seeded = bytesOf(path);
        qm::FileReplacement holder(path);
        QString reason;
        ASSERT_TRUE(holder.openTarget(&reason, qm::FileReplacement::LockWait::WaitForTurn)) << reason.toStdString();
        const int saved = saveAtOnce(1, 1, [](int) {}, [&](int, int, QString* why) { return way.save(path, why, {}); }, &reason);
        EXPECT_EQ(saved, 0) << way.what;
        EXPECT_EQ(reason, qm::kSaveInProgress + u'\n') << way.what;
        EXPECT_EQ(bytesOf(path), seeded) << way.what;
    }
}
