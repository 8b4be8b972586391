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
    QString fault; // why its part cannot be found, a clause for a sentence naming the sheet; empty if found
};

struct PackageLayout {
    std::vector<SheetPart> worksheets; // as the workbook lists them, in its order; chart sheets left out
    // The sheets of other kinds, which hold no cells, by name: what each is ("图表" for a chart sheet).
    std::vector<std::pair<QString, QString>> otherSheets;
    QString sharedStrings;             // its entry name, empty when the package has none
    bool fullCalcOnLoad = false;       // the workbook asks for every formula to be computed when opened
    bool date1904 = false;             // dates count days from 1 January 1904, not from 30 December 1899
    QString workbook;                  // the workbook part's stored entry name ("xl/workbook.xml")
    // The namespace of Excel 2007's second beta where the workbook part is in it, as Gnumeric reads it;
    // empty for the spreadsheet's own (transitional or strict, which LibreOffice reads).
    QString betaNamespace;
};

// The workbook's sheets and shared strings, from the package's relationships, each worksheet with its
// part or why it is not found. Nothing when the package holds no workbook, or one that cannot be read
// (`fault` then says why, in a sentence naming the part and what is wrong).
std::optional<PackageLayout> packageLayout(const zip::PackageReader& package, QString* fault = nullptr);

// The worksheet named `name`, or as `lookup` says the first or the only one. Nothing when there is none,
// `error` and `detail` then saying why (a workbook without any worksheet says `noneListed`), also for a
// sheet of that name that is no worksheet or whose part cannot be found: no other is read in its place.
const SheetPart* chooseWorksheet(const PackageLayout& layout, const QString& name, SheetLookup lookup, SheetError* error,
                                 QString* detail, const QString& noneListed);

} // namespace qm::sheet::detail
