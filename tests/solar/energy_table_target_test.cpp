// 输  出 of the building energy window when the energy table's place in the data folder holds a pipe or
// /dev/null behind a link: refused at once with a message naming the file, the node left as it was; a
// link to a regular workbook is written through.
#include "common/app_paths.h"
#include "saves/file_descriptor.h"
#include "solar/building_solar_window.h"
#include "support/hostile_files.h"
#include "support/window_test.h"
#include "workbooks/spreadsheet.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>

class EnergyTableTarget : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        ASSERT_TRUE(hostile::isCharacterDevice(QStringLiteral("/dev/null")));
        w_ = static_cast<Form23e*>(open(QStringLiteral("Form23e")));
        ASSERT_NE(w_, nullptr);
    }
    void TearDown() override {
        EXPECT_TRUE(hostile::isCharacterDevice(QStringLiteral("/dev/null")));
        UserDataWindowTest::TearDown();
    }
    QString table() const { return qm::userDataFile(QStringLiteral("建筑能耗表.xlsx")); }
    void exportRow() {
        clearMessages();
        click(w_->Command3);
    }

    Form23e* w_ = nullptr;
};

TEST_F(EnergyTableTarget, APipeOrADeviceInTheTablesPlaceIsNeitherReadNorReplaced) {
    const QString quoted = QStringLiteral("“") + table() + QStringLiteral("”");
    for (const bool fifo : {true, false}) {
        QFile::remove(table());
        if (fifo)
            hostile::makeFifo(table());
        else
            hostile::makeLink(table(), QStringLiteral("/dev/null"));
        exportRow();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "Quillmere");
        EXPECT_EQ(messages()[0].text, QStringLiteral("无法读取") + quoted + QStringLiteral("，未能导出。\r\n不是普通文件。"));
        EXPECT_TRUE(fifo ? hostile::isFifo(table()) : hostile::isSymLink(table()) && hostile::isCharacterDevice(table()));
    }
}

TEST_F(EnergyTableTarget, ALinkToTheWorkbookIsWrittenThrough) {
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("能耗.xlsx"));
    exportRow();
    ASSERT_TRUE(QFile::rename(table(), real));
    hostile::makeLink(table(), real);
    exportRow();
    EXPECT_EQ(lastMessage(), QStringLiteral("导出成功！请查看“") + table() + QStringLiteral("”"));
    EXPECT_TRUE(hostile::isSymLink(table()));
    qm::sheet::Worksheet sheet;
    ASSERT_EQ(qm::sheet::readWorksheet(real, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, &sheet),
              qm::sheet::SheetError::None);
    EXPECT_EQ(sheet.cells.lastRow(), 4); // title, headers and two rows
}

// Another program holding the table (an exclusive lock on it, as a second instance of the program holds
// it while it exports) leaves it alone and says so; once the lock is gone the export goes on.
TEST_F(EnergyTableTarget, ATableAnotherProgramHoldsIsLeftAloneWithAMessage) {
    const QString locked = QStringLiteral("无法写入“") + table() +
                           QStringLiteral("”，未能导出。\r\n另一个程序正在使用此文件，请稍后再试。");
    exportRow();
    const QByteArray before = bytesOf(table());
    {
        const qm::FileDescriptor other(::open(QFile::encodeName(table()).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(other.isOpen());
        ASSERT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
        exportRow();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, locked);
        EXPECT_EQ(messages()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(bytesOf(table()), before);
    }
    exportRow();
    EXPECT_EQ(lastMessage(), QStringLiteral("导出成功！请查看“") + table() + QStringLiteral("”"));
    qm::sheet::Worksheet sheet;
    ASSERT_EQ(qm::sheet::readWorksheet(table(), QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, &sheet),
              qm::sheet::SheetError::None);
    EXPECT_EQ(sheet.cells.lastRow(), 4); // title, headers and the two rows written
}
