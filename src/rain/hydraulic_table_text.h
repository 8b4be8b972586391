#pragma once

#include "rain/storm_sewer_chain.h"
#include "workbooks/spreadsheet.h"

#include <QString>

#include <vector>

// The hydraulic table as the designer takes it away: a fixed-width text table for a calculation book,
// and a worksheet of the same cells.
namespace qm::rain {

// What the text table states besides its rows: the design parameters as the detailed face shows them
// and the totals of the table window, all as texts.
struct HydraulicTableHeader {
    QString province;
    QString city;
    QString formulaPrefix;      // "q=" or "i="
    QString formulaNumerator;   // "3833.34×(1+0.85LgP)"
    QString formulaDenominator; // "(T+17)^0.85"
    QString returnPeriod;       // P, years
    QString reduction;          // m
    QString inletTime;          // t1, min
    QString material;
    QString totalLength; // m
    QString totalArea;   // ha
};

// The table as fixed-width text: title, design parameters, three heading lines, one line per row with
// each cell right-aligned in the field of its column, and the totals; CR LF after every line. The flow
// of the region is the design flow of the last row ("0" without rows). A cell longer than its field is
// written whole and the line grows.
QString hydraulicTableText(const HydraulicTableHeader& header, const std::vector<HydraulicTableRow>& rows);

// The table as the worksheet "Sheet1": the titles in row 1, then one row per segment, every cell text.
sheet::Worksheet hydraulicTableSheet(const HydraulicTableRow& titles, const std::vector<HydraulicTableRow>& rows);
// Column A, the segment labels, keeps the text format, so that "1-2" never becomes a date.
sheet::SheetLayout hydraulicTableSheetLayout();

} // namespace qm::rain
