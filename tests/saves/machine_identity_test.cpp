// Who this machine and this process are, as files that several machines see record them: the boot's start
// is the one the system states, and a process is told from a later one given its number.
#include "saves/machine_identity.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QList>

namespace {

// The boot's start as /proc/stat states it (its "btime" line); 0 where it cannot be read.
qint64 statedBootStart() {
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : stat.readAll().split('\n'))
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

} // namespace

// The boot began when the system says it did (to the second, which the system's own figure is rounded to).
TEST(MachineIdentity, TheBootBeganWhenTheSystemSays) {
    const qint64 stated = statedBootStart();
    ASSERT_GT(stated, 0) << "/proc/stat states no boot time";
    EXPECT_NEAR(double(qm::thisMachine().bootStart), double(stated), 1.0);
}

// This process's number given again, to a process started at another time: that is not this process, and
// the process that had the number before is gone. This process itself is neither.
TEST(MachineIdentity, AProcessNumberGivenAgainIsAnotherProcess) {
    const qm::ProcessIdentity self = qm::thisProcess();
    ASSERT_FALSE(self.start.isEmpty()) << "this process's start cannot be read";
    EXPECT_TRUE(qm::isThisProcess(self));
    EXPECT_FALSE(qm::isGone(self));
    for (const qint64 shift : {-1, 1}) {
        qm::ProcessIdentity another = self;
        another.start = QByteArray::number(self.start.toLongLong() + shift);
        SCOPED_TRACE(shift < 0 ? "started earlier" : "started later");
        EXPECT_FALSE(qm::isThisProcess(another));
        EXPECT_TRUE(qm::isGone(another));
    }
}
