#pragma once

#include "saves/file_limits.h"
#include "saves/foreign_locks.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Spreadsheet workbooks read and written without a spreadsheet program: .xlsx (an Office Open XML
// package) and legacy .xls are read; .xlsx is written, either fresh or by replacing the cells of one
// worksheet inside an existing package. Every write replaces the file whole or not at all.
namespace qm::sheet {

enum class CellKind { Empty, Number, Text };

// One cell's value as the reader finds it or the writer stores it.
struct Cell {
    CellKind kind = CellKind::Empty;
    double number = 0;
    QString text;

    static Cell numberCell(double value) { return {CellKind::Number, value, {}}; }
    static Cell textCell(const QString& value) { return {CellKind::Text, 0, value}; }
    // A text as a cell shows it: an empty text is an empty cell.
    static Cell shownText(const QString& value) { return value.isEmpty() ? Cell{} : textCell(value); }
    bool isEmpty() const { return kind == CellKind::Empty; }
    bool operator==(const Cell&) const = default;
};

// The cells of a worksheet by row and column, both counted from 1; a cell never set is empty.
class Cells {
public:
    const Cell& at(int row, int column) const;
    // Setting an empty cell keeps it as an explicit empty: a change that clears the cell.
    void set(int row, int column, const Cell& cell);
    // The last row that holds a cell that is not empty (0 when there is none).
    int lastRow() const;
    bool empty() const { return cells_.empty(); }

    using Map = std::map<std::pair<int, int>, Cell>; // (row, column) → cell, in row then column order
    const Map& all() const { return cells_; }

private:
    Map cells_;
};

// Whether the file holds the last computed result of a formula cell: openpyxl keeps the formula alone;
// some generators (Perl's for .xls) store a result, often 0, marked to be computed again on opening.
enum class FormulaResult { Stored, Missing, StoredMayBeStale };

struct Worksheet {
    Worksheet() = default;
    Worksheet(QString name, Cells cells) : name(std::move(name)), cells(std::move(cells)) {}

    QString name;
    Cells cells;
    // Every formula cell by (row, column), in row then column order; its value, where stored, is in `cells`.
    std::map<std::pair<int, int>, FormulaResult> formulas;
    // The workbook asks to compute every formula on opening (as generators write it): results may be stale.
    bool recalculateOnOpen = false;
};

// What went wrong, for the window to say; `detail` of each call carries the reason where there is one.
enum class SheetError {
    None,
    CannotOpen,      // the file cannot be opened or read
    NotAWorkbook,    // neither an .xlsx package nor a legacy .xls workbook, or a damaged one
    NoWorksheet,     // a workbook without any worksheet
    NoSuchWorksheet, // the named worksheet is missing (and no fallback was asked for)
    ReadOnly,        // the file's owner may not write it: it is left as it is
    CannotWrite,     // writing the new file or moving it into place failed; the old file is unchanged
    PasswordProtected, // an encrypted workbook: it cannot be read without its password
    Cancelled,         // the read was stopped by its follower (ReadProgress)
};

// How the reader picks the worksheet; names compare regardless of case, as in the spreadsheet.
enum class SheetLookup {
    NamedOrFirst, // the worksheet of that name, else the first worksheet of the workbook
    NamedOnly,    // the worksheet of that name, else NoSuchWorksheet
    NamedOrOnly,  // the worksheet of that name, else the only worksheet of a workbook that has one
};

struct CellRange {
    int firstRow = 1, firstColumn = 1, lastRow = 1, lastColumn = 1;
    bool contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
};

// Every cell a worksheet can hold.
inline constexpr CellRange kWholeWorksheet{1, 1, kMaxSheetRows, kMaxSheetColumns};

// Follows a long read from the thread that reads: told every so often the share read (0 to 1, or -1 when
// not known); returning false stops the read at once, which then gives Cancelled.
using ReadProgress = std::function<bool(double share)>;

// Reads a worksheet of an .xlsx or .xls workbook (told apart by their contents): each cell as the
// spreadsheet shows its value (a date as its serial number, "TRUE", "#DIV/0!", a formula by its stored
// result, an empty text as an empty cell). Only the cells inside `wanted` are kept, and their formulas
// told. NoSuchWorksheet gives the workbook's worksheet names in `detail`.
SheetError readWorksheet(const QString& path, const QString& name, SheetLookup lookup, Worksheet* out,
                         QString* detail = nullptr, const CellRange& wanted = kWholeWorksheet,
                         const ReadProgress& progress = {});

// Cell styles a fresh workbook can carry: boxed, centred cells, a title, columns kept as text.
struct CellStyle {
    bool bold = false;
    bool thinBorders = false; // a thin line on every edge of the cell
    bool centred = false;     // centred both ways
    bool wrap = false;
    QString numberFormat; // as the spreadsheet's format codes write it ("@" is text); empty: General
    bool operator==(const CellStyle&) const = default;
};

struct ColumnLayout {
    int column = 1;
    double width = 8.43; // in characters of the standard font
    CellStyle style;     // every cell of the column, written or not
};

struct MergedRange {
    CellRange range;
    CellStyle style; // the merged cell; its value is that of the first cell
};

struct SheetLayout {
    std::vector<ColumnLayout> columns;
    std::vector<std::pair<int, double>> rowHeights; // row → height in points
    std::vector<MergedRange> merges;
    // The selection when the workbook opens (none: the spreadsheet's own, A1).
    std::optional<CellRange> selection;
};

// Writes a new .xlsx workbook of the one worksheet, in place of any file at `path`. Every write below
// replaces the file as FileReplacement does; one that another program's lock file holds is written only
// when `ask` answers so.
SheetError writeWorkbook(const QString& path, const Worksheet& sheet, const SheetLayout& layout = {},
                         QString* detail = nullptr, const LockFileQuestion& ask = {});

enum class ReplaceMode {
    ChangeCells,     // only the cells named change; the rest of the worksheet stays
    ClearThenChange, // every value of the worksheet is cleared first (formats stay), then the cells are set
};

// Replaces cells of the worksheet `name` inside the existing .xlsx at `path`, the rest copied unchanged. A
// cell set empty keeps its format; a new cell takes its row's or column's, as one typed would. The workbook
// is read from one opening, locked (flock) until the new file is in place: while another program holds a
// lock on it, CannotWrite at once, `detail` saying so. A lock file beside it is asked about (`ask`) first.
SheetError replaceCells(const QString& path, const QString& name, const Cells& changes, ReplaceMode mode,
                        QString* detail = nullptr, const LockFileQuestion& ask = {});

// The cells to change, chosen from the worksheet as it stands; nothing leaves the workbook as it is.
using ChooseCells = std::function<std::optional<Cells>(const Worksheet&)>;

// As replaceCells, the changes chosen from the worksheet `name` as the same locked reading finds it, so
// that no other program can change the workbook between the choice and the replacement.
SheetError updateCells(const QString& path, const QString& name, const ChooseCells& choose, ReplaceMode mode,
                       QString* detail = nullptr, const LockFileQuestion& ask = {});

// As updateCells where the workbook exists; where there is none, `fresh` with the cells `choose` gives
// from it is written new, laid out as `layout` says. Which of the two is decided on the one opening of
// the target, after waiting for another save's turn (FileReplacement::LockWait::WaitForTurn); where the
// workbook changed before the replacement, it is read and the cells chosen again, a few times at most.
SheetError updateOrCreateWorkbook(const QString& path, const QString& name, const ChooseCells& choose, ReplaceMode mode,
                                  const Worksheet& fresh, const SheetLayout& layout, QString* detail = nullptr,
                                  const LockFileQuestion& ask = {});

// Column letters and back: 1 is "A", 27 is "AA".
QString columnName(int column);

} // namespace qm::sheet
