#pragma once

#include "workbooks/spreadsheet.h"

#include <QString>
#include <QStringList>

// The building energy table: a workbook that gains one row per export of the building solar energy
// window. A new workbook carries the title, the 18 headers and the boxed, centred layout; later
// exports write the first free row of 3 to 5000 and leave everything else in the workbook as it was.
namespace qm::solar {

inline const QString kEnergyTableFileName = QStringLiteral("建筑能耗表.xlsx");
inline const QString kEnergyTableSheet = QStringLiteral("Sheet1");
constexpr int kEnergyFirstDataRow = 3;
constexpr int kEnergyLastDataRow = 5000;
constexpr int kEnergyColumns = 18; // A to R

// The box texts one export records, as the window holds them.
struct EnergyRowTexts {
    QString quota;             // C, 单位热水定额 L/d
    QString units;             // D, 用水单位数
    QString days;              // E, 用水天数
    QString temperature;       // G, 热水温度
    QString collectorArea;     // H
    QString buildingArea;      // I
    QString pumpPower;         // J
    QString pumpHours;         // K
    QString demand;            // L
    QString solar;             // M
    QString auxiliary;         // N
    QString demandPerArea;     // O
    QString solarPerArea;      // P
    QString auxiliaryPerArea;  // Q
    QString coalSavedPerArea;  // R
};

// The headers of row 2, A to R.
const QStringList& energyTableHeaders();

// The workbook's layout: column widths, boxed and centred columns, the merged bold title, row 1's height.
sheet::SheetLayout energyTableLayout();

// Row `row` of the table, A to R: the serial number row − 2, an empty B, the box texts (a text that
// reads as a number stored as that number, an empty box as an empty cell) and in F the hot-water
// quantity quota × units, empty unless both are numbers.
sheet::Cells energyRow(int row, const EnergyRowTexts& texts);

enum class EnergyExportStatus {
    Written,
    ReadOnly,        // the workbook's owner may not write it
    NoSheet1,        // the workbook has no worksheet "Sheet1"
    Full,            // rows 3 to 5000 all hold a value in column A
    Unreadable,      // the file cannot be read
    NotAWorkbook,    // the file is no workbook, or a damaged one
    PasswordProtected, // the workbook is encrypted
    CannotWrite,     // writing or moving the new file into place failed
    Busy,            // another window's export kept the table all the while this one waited its turn
};

struct EnergyExportResult {
    EnergyExportStatus status = EnergyExportStatus::Written;
    int row = 0;    // the row written
    QString detail; // the system's reason, where there is one
};

// Appends the row to the workbook at `path`, creating the workbook when there is no file. On any
// failure the file is left exactly as it was. A workbook open in another program that keeps a lock file
// beside it is read and written only when `ask` answers so (without `ask`, never: CannotWrite).
EnergyExportResult appendEnergyRow(const QString& path, const EnergyRowTexts& texts, const LockFileQuestion& ask = {});

} // namespace qm::solar
