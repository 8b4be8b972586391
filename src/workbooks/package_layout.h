#pragma once

#include "workbooks/spreadsheet.h"
#include "workbooks/zip_package.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// How an .xlsx package is laid out (its workbook's sheets and parts, from its relationships), and which
// of a workbook's sheets is read, for the package and for a legacy workbook alike.
namespace qm::sheet::detail {

struct SheetPart {
    QString name; // the worksheet's name as the workbook lists it
    QString part; // its stored entry name in the package ("xl/worksheets/sheet1.xml")
    // Why its part cannot be found (no relationship, none of a worksheet, a part not in the package),
    // a clause for a sentence naming the sheet; empty when it is found.
    QString fault;
};

struct PackageLayout {
    std::vector<SheetPart> worksheets; // as the workbook lists them, in its order; chart sheets left out
    // The sheets of other kinds, which hold no cells, by name: what each is ("图表" for a chart sheet).
    std::vector<std::pair<QString, QString>> otherSheets;
    QString sharedStrings;             // its entry name, empty when the package has none
    bool fullCalcOnLoad = false;       // the workbook asks for every formula to be computed when opened
    bool date1904 = false;             // dates count days from 1 January 1904, not from 30 December 1899
    QString workbook;                  // the workbook part's stored entry name ("xl/workbook.xml")
    // The namespace of the spreadsheet's elements where the workbook part is in that of Excel 2007's
    // second beta, whose parts are otherwise alike, and which Gnumeric reads so; empty where it is in
    // another (the spreadsheet's own, transitional or strict, are those LibreOffice reads).
    QString betaNamespace;
};

// The workbook's worksheets and shared strings, from the package's relationships: every sheet the
// workbook lists that is not known to be another kind of sheet, its part or why it is not found.
// Nothing when the package holds no workbook, or one that cannot be read (`fault` then says why, in a
// sentence naming the part and what is wrong).
std::optional<PackageLayout> packageLayout(const zip::PackageReader& package, QString* fault = nullptr);

// The worksheet named `name` (names compare regardless of the case of letters, as in the spreadsheet),
// or as `lookup` says the first or the only one. Nothing when there is none, `error` and `detail` then
// saying why: a sheet of another kind of that name where no worksheet has it is refused by its name, a
// workbook without that sheet says the worksheets it has (the first ten), one without any worksheet
// says `noneListed`, and a worksheet whose part cannot be found says why (SheetPart::fault), so that no
// other sheet is ever read in the place of the one asked for.
const SheetPart* chooseWorksheet(const PackageLayout& layout, const QString& name, SheetLookup lookup, SheetError* error,
                                 QString* detail, const QString& noneListed);

} // namespace qm::sheet::detail
