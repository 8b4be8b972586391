// The energy table when two programs export at once: each export finds the free row and writes it from
// one opening of the workbook, locked against the other program until the new workbook is in place, so
// that no row is written twice and none is lost.
#include "saves/file_replacement.h"
#include "saves/save_reasons.h"
#include "solar/energy_table.h"
#include "support/file_opens.h"
#include "workbooks/spreadsheet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

using namespace qm::solar;

namespace {

// Appends `rows` rows whose quota is `quota`, trying again while the other program holds the table.
bool appendRows(const QString& path, const QString& quota, int rows) {
    EnergyRowTexts texts;
    texts.quota = quota;
    for (int done = 0; done < rows;) {
        const EnergyExportResult result = appendEnergyRow(path, texts);
        if (result.status == EnergyExportStatus::Written)
            ++done;
        else if (result.detail == qm::kLockedByAnother)
            ::usleep(500);
        else
            return false;
    }
    return true;
}

} // namespace

TEST(EnergyTableLock, TwoProgramsExportingAtOnceNeverWriteTheSameRow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(kEnergyTableFileName);
    constexpr int kRowsEach = 15;
    const QString quotas[] = {QStringLiteral("100"), QStringLiteral("200")};
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0)
            ::_exit(appendRows(path, quotas[i], kRowsEach) ? 0 : 1);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    qm::sheet::Worksheet table;
    ASSERT_EQ(qm::sheet::readWorksheet(path, kEnergyTableSheet, qm::sheet::SheetLookup::NamedOnly, &table),
              qm::sheet::SheetError::None);
    EXPECT_EQ(table.cells.lastRow(), kEnergyFirstDataRow + 2 * kRowsEach - 1);
    int each[2] = {0, 0};
    for (int row = kEnergyFirstDataRow; row < kEnergyFirstDataRow + 2 * kRowsEach; ++row) {
        EXPECT_EQ(table.cells.at(row, 1), qm::sheet::Cell::numberCell(row - 2)) << "row " << row;
        const qm::sheet::Cell quota = table.cells.at(row, 3);
        each[0] += quota == qm::sheet::Cell::numberCell(100) ? 1 : 0;
        each[1] += quota == qm::sheet::Cell::numberCell(200) ? 1 : 0;
    }
    EXPECT_EQ(each[0], kRowsEach);
    EXPECT_EQ(each[1], kRowsEach);
}

// The free row is found in the same opening that the new workbook is made from.
TEST(EnergyTableLock, AnExportOpensTheTableOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(kEnergyTableFileName);
    ASSERT_EQ(appendEnergyRow(path, {}).status, EnergyExportStatus::Written);
    EXPECT_EQ(opensDuring(path, [&] { EXPECT_EQ(appendEnergyRow(path, {}).row, kEnergyFirstDataRow + 1); }), 1);
}

// A save of another file of the folder holding its turn (RFInt.ini, while its lock-file question is
// open) does not keep the table from being made: turns are taken file by file.
TEST(EnergyTableLock, AnotherFileOfTheFolderSavedMeanwhileDoesNotStopTheFirstExport) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qm::FileReplacement other(dir.filePath(QStringLiteral("RFInt.ini")));
    QString reason;
    ASSERT_TRUE(other.openTarget(&reason, qm::FileReplacement::LockWait::WaitForTurn)) << reason.toStdString();
    const EnergyExportResult result = appendEnergyRow(dir.filePath(kEnergyTableFileName), {});
    EXPECT_EQ(result.status, EnergyExportStatus::Written) << result.detail.toStdString();
    EXPECT_EQ(result.row, kEnergyFirstDataRow);
}

// Another program that takes no turn (a spreadsheet program saving in place) writes a row into the
// table after the export read it and before the new table takes its place: the export reads the table
// again and writes its row after that one.
TEST(EnergyTableLock, AnotherProgramsRowWrittenBetweenTheReadingAndTheReplacementIsKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(kEnergyTableFileName);
    const QString edited = dir.filePath(QStringLiteral("edited.xlsx"));
    EnergyRowTexts texts;
    texts.quota = QStringLiteral("100");
    ASSERT_EQ(appendEnergyRow(path, texts).status, EnergyExportStatus::Written);
    ASSERT_TRUE(QFile::copy(path, edited));
    texts.quota = QStringLiteral("200");
    ASSERT_EQ(appendEnergyRow(edited, texts).status, EnergyExportStatus::Written);
    QFile editedFile(edited);
    ASSERT_TRUE(editedFile.open(QIODevice::ReadOnly));
    const QByteArray editedBytes = editedFile.readAll();

    int commits = 0;
    qm::FileReplacement::beforeRename = [&] {
        if (commits++ > 0)
            return;
        QFile table(path);
        ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)); // the same file, written anew
        table.write(editedBytes);
    };
    texts.quota = QStringLiteral("300");
    const EnergyExportResult result = appendEnergyRow(path, texts);
    qm::FileReplacement::beforeRename = {};
    EXPECT_EQ(result.status, EnergyExportStatus::Written) << result.detail.toStdString();
    EXPECT_EQ(result.row, kEnergyFirstDataRow + 2);
    EXPECT_EQ(commits, 2) << "the export did not read the table again";
    qm::sheet::Worksheet table;
    ASSERT_EQ(qm::sheet::readWorksheet(path, kEnergyTableSheet, qm::sheet::SheetLookup::NamedOnly, &table),
              qm::sheet::SheetError::None);
    EXPECT_EQ(table.cells.lastRow(), kEnergyFirstDataRow + 2);
    for (const int quota : {100, 200, 300})
        EXPECT_EQ(table.cells.at(kEnergyFirstDataRow + quota / 100 - 1, 3), qm::sheet::Cell::numberCell(quota)) << quota;
}
