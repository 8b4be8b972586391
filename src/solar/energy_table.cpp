#include "solar/energy_table.h"

#include "common/file_dialog.h"
#include "common/number_format.h"
#include "saves/save_reasons.h"
#include "saves/save_target.h"

#include <QFile>

#include <optional>

namespace qm::solar {

namespace {

using sheet::Cell;
using sheet::Cells;
using sheet::SheetError;

const QString kTitle = QStringLiteral("建筑能耗表");

struct Column {
    const char* header;
    double width;
};

const Column kColumns[kEnergyColumns] = {
    {"序号", 6.13},
    {"使用功能", 8.9},
    {"热水定额（L/d）", 8.75},
    {"用水单位", 5.13},
    {"用水天数", 4.88},
    {"热水量（L/d）", 7.5},
    {"热水温度（℃）", 8.63},
    {"太阳能面积（m2）", 11},
    {"建筑面积（m2）", 9},
    {"循环泵功率（kW）", 10.38},
    {"运行时间(h)", 8.13},
    {"传统能耗（KW/a）", 9},
    {"太阳能耗（KW/a）", 9.63},
    {"辅助能耗（KW/a）", 8.88},
    {"传统单位能耗（KW/a.m2）", 13.5},
    {"太阳能单位能耗（KW/a.m2）", 15.38},
    {"辅助单位能耗（KW/a.m2）", 13.25},
    {"单位节约标煤T/A.m2", 13.88},
};

constexpr double kTitleRowHeight = 26.25;

// A box's text in its cell: a number where the text reads as one, as the spreadsheet takes a typed
// value; otherwise the text; nothing for an empty box.
Cell boxCell(const QString& text) {
    if (text.isEmpty())
        return {};
    if (const std::optional<double> number = ParseNumber(text))
        return Cell::numberCell(*number);
    return Cell::textCell(text);
}

EnergyExportResult failed(EnergyExportStatus status, const QString& detail) {
    return {status, 0, detail};
}

EnergyExportStatus statusOf(SheetError error) {
    switch (error) {
    case SheetError::None:
        return EnergyExportStatus::Written;
    case SheetError::CannotOpen:
        return EnergyExportStatus::Unreadable;
    case SheetError::NotAWorkbook:
    case SheetError::NoWorksheet:
        return EnergyExportStatus::NotAWorkbook;
    case SheetError::NoSuchWorksheet:
        return EnergyExportStatus::NoSheet1;
    case SheetError::PasswordProtected:
        return EnergyExportStatus::PasswordProtected;
    case SheetError::ReadOnly:
        return EnergyExportStatus::ReadOnly;
    case SheetError::CannotWrite:
    case SheetError::Cancelled: // no read of the table is followed
        break;
    }
    return EnergyExportStatus::CannotWrite;
}

// A new table: its title and its headers.
sheet::Worksheet newTable() {
    sheet::Worksheet table{kEnergyTableSheet, {}};
    table.cells.set(1, 1, Cell::textCell(kTitle));
    const QStringList& headers = energyTableHeaders();
    for (int c = 0; c < kEnergyColumns; ++c)
        table.cells.set(2, c + 1, Cell::textCell(headers[c]));
    return table;
}

} // namespace

const QStringList& energyTableHeaders() {
    static const QStringList headers = [] {
        QStringList h;
        for (const Column& c : kColumns)
            h << QString::fromUtf8(c.header);
        return h;
    }();
    return headers;
}

sheet::SheetLayout energyTableLayout() {
    const sheet::CellStyle boxed{.bold = false, .thinBorders = true, .centred = true, .wrap = true, .numberFormat = {}};
    sheet::CellStyle title = boxed;
    title.bold = true;
    sheet::SheetLayout layout;
    for (int c = 0; c < kEnergyColumns; ++c)
        layout.columns.push_back({c + 1, kColumns[c].width, boxed});
    const sheet::CellRange titleRange{1, 1, 1, kEnergyColumns};
    layout.merges.push_back({titleRange, title});
    layout.rowHeights.emplace_back(1, kTitleRowHeight);
    layout.selection = titleRange;
    return layout;
}

Cells energyRow(int row, const EnergyRowTexts& t) {
    Cells cells;
    const std::optional<double> quota = ParseNumber(t.quota);
    const std::optional<double> units = ParseNumber(t.units);
    const Cell values[kEnergyColumns] = {
        Cell::numberCell(row - 2),
        Cell{},
        boxCell(t.quota),
        boxCell(t.units),
        boxCell(t.days),
        quota && units ? Cell::numberCell(*quota * *units) : Cell{},
        boxCell(t.temperature),
        boxCell(t.collectorArea),
        boxCell(t.buildingArea),
        boxCell(t.pumpPower),
        boxCell(t.pumpHours),
        boxCell(t.demand),
        boxCell(t.solar),
        boxCell(t.auxiliary),
        boxCell(t.demandPerArea),
        boxCell(t.solarPerArea),
        boxCell(t.auxiliaryPerArea),
        boxCell(t.coalSavedPerArea),
    };
    for (int c = 0; c < kEnergyColumns; ++c)
        cells.set(row, c + 1, values[c]);
    return cells;
}

EnergyExportResult appendEnergyRow(const QString& path, const EnergyRowTexts& texts, const LockFileQuestion& ask) {
    // A folder, a pipe or a device in the table's place is neither opened nor replaced: the workbook
    // that the row would be added to cannot be read.
    QString why;
    if (!isSaveTarget(path, &why))
        return failed(EnergyExportStatus::Unreadable, why);
    if (isReadOnlyFile(path))
        return failed(EnergyExportStatus::ReadOnly, {});

    // The free row is found and written in one locked reading of the workbook, so that two programs
    // exporting at once never both write the same row; where there is no table yet, it is made with
    // the row as its first, on the same turn, so that two programs never both make it. A table read
    // again (it changed before the new one took its place) has its free row found again.
    int row = kEnergyFirstDataRow;
    bool full = false;
    const sheet::ChooseCells nextRow = [&](const sheet::Worksheet& table) -> std::optional<Cells> {
        row = kEnergyFirstDataRow;
        while (row <= kEnergyLastDataRow && !table.cells.at(row, 1).isEmpty())
            ++row;
        full = row > kEnergyLastDataRow;
        if (full)
            return std::nullopt;
        return energyRow(row, texts);
    };
    QString detail;
    const SheetError error = sheet::updateOrCreateWorkbook(path, kEnergyTableSheet, nextRow, sheet::ReplaceMode::ChangeCells,
                                                           newTable(), energyTableLayout(), &detail, ask);
    if (error == SheetError::CannotWrite && detail == kSaveInProgress)
        return failed(EnergyExportStatus::Busy, {});
    if (error != SheetError::None)
        return failed(statusOf(error), detail);
    if (full)
        return failed(EnergyExportStatus::Full, {});
    return {EnergyExportStatus::Written, row, {}};
}

} // namespace qm::solar
