/*
 * Converts a segment list between grid texts and worksheet cells. Export turns each text into a
 * number or text cell and hands the cells to sheet::updateOrCreateWorkbook. Import takes the
 * worksheet from sheet::readWorksheet, ends the list at the first row without a length, and turns
 * rows into texts, on several threads when long. It then scans the formulas and any later cells to
 * fill the notes of SegmentSheetRead.
 */
#include "rain/segment_sheet.h"

#include "common/number_format.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>

namespace qm::rain {

using sheet::Cell;
using sheet::CellKind;
using sheet::SheetError;

Cell segmentSheetCell(const QString& text) {
    if (text.isEmpty())
        return {};
    const std::optional<double> number = ParseNumber(text);
    // The round-trip test: "12.50" parses to 12.5, but 12.5 reads back as another text, so "12.50"
    // stays a text cell.
    if (number && FullPrecision(*number) == text)
        return Cell::numberCell(*number);
    return Cell::textCell(text);
}

SheetError writeSegmentSheet(const QString& path, const std::vector<SegmentRowTexts>& rows, QString* detail,
                             const LockFileQuestion& ask) {
    sheet::Cells cells;
    for (int i = 0; i < int(rows.size()); ++i) {
        // Sheet rows and columns count from 1, so list row i goes to sheet row i + 1 and text c −
        // 1 goes to column c.
        for (int column = 1; column <= 3; ++column) {
            const Cell cell = segmentSheetCell(rows[i][column - 1]);
            // Empty texts set no cell; the old values of the sheet are cleared first, so the cell
            // comes out blank.
            if (!cell.isEmpty())
                cells.set(i + 1, column, cell);
        }
    }
    // The list goes into the workbook's sheet where the workbook exists, else into a new workbook.
    return sheet::updateOrCreateWorkbook(
        path, kSegmentSheetName, [&](const sheet::Worksheet&) { return std::optional<sheet::Cells>(cells); },
        sheet::ReplaceMode::ClearThenChange, {kSegmentSheetName, cells}, {}, detail, ask);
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
    // The rows before the first whose length would be an empty text.
    const auto hasLength = [&cells](int row) {
        const Cell& length = cells.at(row, 1);
        // A number cell ends the list only when it is not finite; a text cell ends it when its
        // text is empty.
        return length.kind == CellKind::Number ? std::isfinite(length.number) : !length.text.isEmpty();
    };
    int count = 0;
    while (count < kSegmentSheetMaxRows && hasLength(count + 1))
        ++count;
    std::vector<SegmentRowTexts> rows(std::size_t(count), SegmentRowTexts{});
    const auto convert = [&cells, &rows](int first, int end) {
        for (int row = first; row < end; ++row)
            rows[std::size_t(row - 1)] = {segmentSheetText(cells.at(row, 1)), segmentSheetText(cells.at(row, 2)),
                                          segmentSheetPsi(cells.at(row, 3))};
    };
    // A long list is turned into texts on several threads at once, a share of the rows each.
    constexpr int kRowsPerThread = 4096;
    // One thread per 4096 rows, capped by the core count and clamped to 1..8. A zero core count or
    // fewer than 4096 rows gives one thread and no helpers. For example, 10000 rows on four cores
    // gives 2 threads with a share of 5000: the helper converts rows 5001–10000 and this thread
    // converts rows 1–5000.
    const int threads = std::clamp(std::min(count / kRowsPerThread, int(std::thread::hardware_concurrency())), 1, 8);
    const int share = (count + threads - 1) / threads;
    // Each thread writes its own slots of the presized vector, so they never touch the same
    // element.
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(convert, 1 + t * share, 1 + std::min(count, (t + 1) * share));
    convert(1, 1 + std::min(count, share));
    for (std::thread& helper : helpers)
        helper.join();
    return rows;
}

SegmentSheetRead segmentSheetRead(const sheet::Worksheet& worksheet) {
    SegmentSheetRead read;
    read.rows = segmentSheetRows(worksheet.cells);
    // The row after the last one taken: its cell A is read and found empty, unless the limit came first.
    const int end = int(read.rows.size()) + 1;
    // When the list reached the row limit, cell A of row `end` was never looked at, so its formula
    // is not reported.
    const bool endRead = end <= kSegmentSheetMaxRows;
    for (const auto& [at, result] : worksheet.formulas) {
        const auto [row, column] = at;
        if (column > 3 || row > end || (row == end && (column > 1 || !endRead)))
            continue;
        const QString cell = sheet::columnName(column) + QString::number(row);
        if (result == sheet::FormulaResult::Missing && read.formulaWithoutResult.isEmpty())
            read.formulaWithoutResult = cell;
        // A workbook that recalculates on open makes every one of its formulas possibly stale.
        const bool mayBeStale = worksheet.recalculateOnOpen || result == sheet::FormulaResult::StoredMayBeStale;
        if (mayBeStale && read.formulaMayBeStale.isEmpty())
            read.formulaMayBeStale = cell;
    }
    for (const auto& [at, cell] : worksheet.cells.all()) {
        // For example, rows 1–3 have lengths and A4 is empty. If B4 or C7 holds a value, then
        // stoppedAt is 4.
        if (at.first >= end && at.second <= 3 && !cell.isEmpty()) {
            read.stoppedAt = end;
            break;
        }
    }
    return read;
}

SheetError readSegmentSheet(const QString& path, SegmentSheetRead* read, QString* detail,
                            const sheet::ReadProgress& progress) {
    sheet::Worksheet worksheet;
    const SheetError error = sheet::readWorksheet(path, kSegmentSheetName, sheet::SheetLookup::NamedOrOnly, &worksheet,
                                                  detail, kSegmentSheetCells, progress);
    // On any error `*read` is left as the caller passed it.
    if (error == SheetError::None)
        *read = segmentSheetRead(worksheet);
    return error;
}

} // namespace qm::rain
