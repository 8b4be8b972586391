#include "rain/segment_sheet.h"

#include "common/number_format.h"

#include <QFileInfo>

#include <optional>

namespace qm::rain {

using sheet::Cell;
using sheet::CellKind;
using sheet::SheetError;

Cell segmentSheetCell(const QString& text) {
    if (text.isEmpty())
        return {};
    const std::optional<double> number = ParseNumber(text);
    if (number && FullPrecision(*number) == text)
        return Cell::numberCell(*number);
    return Cell::textCell(text);
}

SheetError writeSegmentSheet(const QString& path, const std::vector<SegmentRowTexts>& rows, QString* detail) {
    sheet::Cells cells;
    for (int i = 0; i < int(rows.size()); ++i) {
        for (int column = 1; column <= 3; ++column) {
            const Cell cell = segmentSheetCell(rows[i][column - 1]);
            if (!cell.isEmpty())
                cells.set(i + 1, column, cell);
        }
    }
    if (QFileInfo::exists(path))
        return sheet::replaceCells(path, kSegmentSheetName, cells, sheet::ReplaceMode::ClearThenChange, detail);
    return sheet::writeWorkbook(path, {kSegmentSheetName, cells}, {}, detail);
}

QString segmentSheetText(const Cell& cell) {
    switch (cell.kind) {
    case CellKind::Number:
        return FullPrecision(cell.number);
    case CellKind::Text:
        return cell.text;
    case CellKind::Empty:
        break;
    }
    return {};
}

QString segmentSheetPsi(const Cell& cell) {
    std::optional<double> number;
    if (cell.kind == CellKind::Number)
        number = cell.number;
    else if (cell.kind == CellKind::Text)
        number = ParseNumber(cell.text);
    return number ? Format(*number, kSegmentPsiMask) : segmentSheetText(cell);
}

std::vector<SegmentRowTexts> segmentSheetRows(const sheet::Cells& cells) {
    std::vector<SegmentRowTexts> rows;
    for (int row = 1; row <= kSegmentSheetMaxRows; ++row) {
        const QString length = segmentSheetText(cells.at(row, 1));
        if (length.isEmpty())
            break;
        rows.push_back({length, segmentSheetText(cells.at(row, 2)), segmentSheetPsi(cells.at(row, 3))});
    }
    return rows;
}

SheetError readSegmentSheet(const QString& path, std::vector<SegmentRowTexts>* rows, QString* detail) {
    sheet::Worksheet worksheet;
    const SheetError error =
        sheet::readWorksheet(path, kSegmentSheetName, sheet::SheetLookup::NamedOrFirst, &worksheet, detail);
    if (error == SheetError::None)
        *rows = segmentSheetRows(worksheet.cells);
    return error;
}

} // namespace qm::rain
