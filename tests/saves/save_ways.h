#pragma once

// Every way the program saves a file, as its window calls the save: the report's 保存, the coordinate
// tool's list, the hydraulic table's 保存数据 as text and as a workbook, the segment list's 导出数据 into
// a new workbook and into an existing one (keeping its other sheets), the energy table's 输  出 and the
// storm formulas' 保  存 into RFInt.ini (the last two take turns at their file). Every save test walks
// this one table.

#include "rain/hydraulic_table_text.h"
#include "rain/segment_sheet.h"
#include "saves/file_replacement.h"
#include "saves/foreign_locks.h"
#include "saves/save_journal.h"
#include "saves/save_notices.h"
#include "saves/save_reasons.h"
#include "saves/text_file.h"
#include "shell/coordinate_list.h"
#include "shell/report_file.h"
#include "solar/energy_table.h"
#include "storm/storm_override.h"
#include "support/file_bytes.h"
#include "workbooks/spreadsheet.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

#include <csignal>
#include <functional>
#include <vector>

namespace save_ways {

// Every name in a folder, hidden ones too, sorted.
inline QStringList entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// An empty journal of saves, with nothing left to say of it: where a case of the save tests begins.
inline void emptyJournal() {
    QDir(qm::saveJournalFolder()).removeRecursively();
    qm::takeSaveNotices();
}

using qm::sheet::Cell;
using qm::sheet::SheetError;

struct Way {
    const char* what;
    // Lays out at the path a file of the kind this way writes over (the old file a save replaces or
    // writes into).
    std::function<void(const QString& path)> seed;
    // The save, its reason when it fails, and the question put about another program's lock file.
    std::function<bool(const QString& path, QString* reason, const qm::LockFileQuestion& ask)> save;
    // Whether the file at the path holds what the save wrote.
    std::function<bool(const QString& path)> wrote;
    bool intoExisting = false; // writes into the file it finds (the seed is laid out before it saves)
    bool takesTurns = false;   // waits its turn at the file for another window's save
};

inline Cell cellAt(const QString& path, int row, int column) {
    qm::sheet::Worksheet back;
    if (qm::sheet::readWorksheet(path, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, &back) !=
        SheetError::None)
        return Cell::textCell(QStringLiteral("<unreadable>"));
    return back.cells.at(row, column);
}

inline bool textSave(const QString& path, const QByteArray& bytes, QString* reason, const qm::LockFileQuestion& ask) {
    return qm::writeFileWhole(path, bytes, reason, ask);
}

inline QByteArray coordinateList() {
    return qm::tools::coordinateListText(QStringLiteral("100"), QStringLiteral("200"),
                                         {{QStringLiteral("X=103"), QStringLiteral("Y=204"), QStringLiteral("3.000"), QStringLiteral("4.000")}})
        .toUtf8();
}

inline qm::rain::HydraulicTableRow hydraulicRow(const QString& first) {
    qm::rain::HydraulicTableRow row;
    row[0] = first;
    for (size_t i = 1; i < row.size(); ++i)
        row[i] = QString::number(i);
    return row;
}

inline QByteArray hydraulicText() {
    return qm::rain::hydraulicTableText({QStringLiteral("天津"), QStringLiteral("天津"), QStringLiteral("q="),
                                         QStringLiteral("3833.34×(1+0.85LgP)"), QStringLiteral("(T+17)^0.85"), QStringLiteral("1"),
                                         QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("混凝土管"), QStringLiteral("40"),
                                         QStringLiteral("0.5")},
                                        {hydraulicRow(QStringLiteral("1-2"))})
        .toUtf8();
}

inline qm::solar::EnergyRowTexts energyRow(const QString& quota) {
    qm::solar::EnergyRowTexts texts;
    texts.quota = quota;
    texts.units = QStringLiteral("10");
    return texts;
}

// Whether the energy table holds a row whose quota (column C) is `quota`.
inline bool holdsEnergyRow(const QString& path, double quota) {
    qm::sheet::Worksheet back;
    if (qm::sheet::readWorksheet(path, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, &back) != SheetError::None)
        return false;
    for (int row = 3; row < 100; ++row)
        if (back.cells.at(row, 3) == Cell::numberCell(quota))
            return true;
    return false;
}

inline bool saveEnergyRow(const QString& path, const QString& quota, QString* reason, const qm::LockFileQuestion& ask) {
    const qm::solar::EnergyExportResult result = qm::solar::appendEnergyRow(path, energyRow(quota), ask);
    if (result.status == qm::solar::EnergyExportStatus::Written)
        return true;
    if (reason)
        *reason = result.status == qm::solar::EnergyExportStatus::Busy ? qm::kSaveInProgress
                  : result.detail.isEmpty()                            ? QStringLiteral("status %1").arg(int(result.status))
                                                                       : result.detail;
    return false;
}

// An energy table of one row, as the first 输  出 makes it.
inline QByteArray energyTableOfOneRow() {
    static const QByteArray bytes = [] {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("table.xlsx"));
        QString reason;
        EXPECT_TRUE(saveEnergyRow(path, QStringLiteral("50"), &reason, {})) << reason.toStdString();
        return bytesOf(path);
    }();
    return bytes;
}

inline const qm::storm::OverrideRecord kNewFormula{QStringLiteral("新城"), 0, QStringLiteral("1000"), QStringLiteral("0.8"),
                                                   QStringLiteral("10"), QStringLiteral("0.7")};

inline void seedWorkbook(const QString& path) {
    writeBytes(path, bytesOf(QStringLiteral(QUILLMERE_TEST_DATA "/formula_results.xlsx")));
}

inline const std::vector<Way>& ways() {
    static const std::vector<Way> all = {
        {"report 保存", [](const QString& path) { writeBytes(path, "旧\r\n"); },
         [](const QString& path, QString* reason, const qm::LockFileQuestion& ask) {
             return textSave(path, qm::reportFileBytes(QStringLiteral("新报告")), reason, ask);
         },
         [](const QString& path) { return bytesOf(path) == QByteArray("新报告\r\n"); }},
        {"coordinate list", [](const QString& path) { writeBytes(path, "旧\r\n"); },
         [](const QString& path, QString* reason, const qm::LockFileQuestion& ask) {
             return textSave(path, coordinateList(), reason, ask);
         },
         [](const QString& path) { return bytesOf(path).contains("X=103"); }},
        {"hydraulic table 保存数据 as text", [](const QString& path) { writeBytes(path, "旧\r\n"); },
         [](const QString& path, QString* reason, const qm::LockFileQuestion& ask) {
             return textSave(path, hydraulicText(), reason, ask);
         },
         [](const QString& path) { return bytesOf(path) == hydraulicText(); }},
        {"hydraulic table 保存数据 as a workbook", seedWorkbook,
         [](const QString& path, QString* reason, const qm::LockFileQuestion& ask) {
             return qm::sheet::writeWorkbook(path, qm::rain::hydraulicTableSheet(hydraulicRow(QStringLiteral("管段")), {hydraulicRow(QStringLiteral("1-2"))}),
                                             qm::rain::hydraulicTableSheetLayout(), reason, ask) == SheetError::None;
         },
         [](const QString& path) { return cellAt(path, 2, 1) == Cell::textCell(QStringLiteral("1-2")); }},
        {"导出数据 into a new workbook", seedWorkbook,
         [](const QString& path, QString* reason, const qm::LockFileQuestion& ask) {
             return qm::rain::writeSegmentSheet(path, {{QStringLiteral("新段"), QStringLiteral("100"), QStringLiteral("0.5")}}, reason, ask) ==
                    SheetError::None;
         },
         [](const QString& path) { return cellAt(path, 1, 1) == Cell::textCell(QStringLiteral("新段")); }},
        {"导出数据 into an existing workbook", seedWorkbook,
         [](const QString& path, QString* reason, const qm::LockFileQuestion& ask) {
             return qm::rain::writeSegmentSheet(path, {{QStringLiteral("新段"), QStringLiteral("100"), QStringLiteral("0.5")}}, reason, ask) ==
                    SheetError::None;
         },
         [](const QString& path) { return cellAt(path, 1, 1) == Cell::textCell(QStringLiteral("新段")); }, true},
        {"energy table 输  出", [](const QString& path) { writeBytes(path, energyTableOfOneRow()); },
         [](const QString& path, QString* reason, const qm::LockFileQuestion& ask) {
             return saveEnergyRow(path, QStringLiteral("123"), reason, ask);
         },
         [](const QString& path) { return holdsEnergyRow(path, 123); }, true, true},
        {"RFInt.ini 保  存", [](const QString& path) { writeBytes(path, "旧城\r\n0\r\n1\r\n2\r\n3\r\n4\r\n"); },
         [](const QString& path, QString* reason, const qm::LockFileQuestion& ask) {
             return qm::storm::appendOverride(path, kNewFormula, reason, ask);
         },
         [](const QString& path) {
             const auto found = qm::storm::readOverride(path, QStringLiteral("新城"));
             return found && found->A == QStringLiteral("1000");
         },
         true, true},
    };
    return all;
}

// The way of saving named `what`.
inline const Way& way(const char* what) {
    for (const Way& each : ways())
        if (std::string(each.what) == what)
            return each;
    ADD_FAILURE() << "no way of saving named " << what;
    return ways().front();
}

// Saves `path` the way `way` does in a child process (after `prepare`, when given), stopping it dead as
// it is about to put the new file in place or write into the target: what it made is left, recorded in
// the journal. True when the child was killed so.
inline bool killAtTheCommit(const Way& way, const QString& path, const std::function<void()>& prepare = {}) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (prepare)
            prepare();
        qm::FileReplacement::beforeRename = [] { std::raise(SIGKILL); };
        qm::FileReplacement::beforeWriteInPlace = [] { std::raise(SIGKILL); };
        QString reason;
        way.save(path, &reason, {});
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The save tests keep the user's journal of saves at work (and the folders of the test mode of Qt's
// standard paths) under a home folder of their own, so that tests running side by side never meet in
// one journal.
class OwnDataFolder : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::make_unique<QTemporaryDir>();
        qputenv("HOME", QFile::encodeName(dir_->path()));
    }
    void TearDown() override { dir_.reset(); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};
inline ::testing::Environment* const kOwnDataFolder = ::testing::AddGlobalTestEnvironment(new OwnDataFolder);

// The bytes a way's seed lays out.
inline QByteArray seedBytes(const Way& way) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seed"));
    way.seed(path);
    return bytesOf(path);
}

} // namespace save_ways
