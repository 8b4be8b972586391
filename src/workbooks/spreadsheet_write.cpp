/*
 * Writes a new one-worksheet .xlsx workbook with libxlsxwriter through a FileReplacement, which is
 * opened first and committed only after the library has closed the workbook without error. fill
 * sets column widths and styles, row heights and merges before any cells, then writes the
 * remaining cells and the selection. A Formats cache gives each distinct non-default CellStyle one
 * shared format. The first library error is kept and turned into a message in the user's language.
 */
#include "workbooks/spreadsheet_write.h"

#include "workbooks/package_xml.h"
#include "workbooks/refusals.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cmath>
#include <vector>

namespace qm::sheet {

namespace {

// Used when numberFormat is "@": that format is set by this index rather than by its format
// string.
constexpr uint8_t kTextFormatIndex = 49;

// The formats of one workbook, one per distinct style.
class Formats {
public:
    explicit Formats(lxw_workbook* workbook) : workbook_(workbook) {}

    // The default style yields null, so unstyled cells carry no format. Otherwise a linear search
    // of made_ finds an equal style, or a new format is added to the workbook and cached, so two
    // columns with equal styles share one format.
    lxw_format* of(const CellStyle& style) {
        if (style == CellStyle{})
            return nullptr;
        for (const auto& [known, format] : made_)
            if (known == style)
                return format;
        // The workbook owns the format and frees it at workbook_close; made_ holds only the
        // pointer.
        lxw_format* format = workbook_add_format(workbook_);
        if (style.bold)
            format_set_bold(format);
        if (style.thinBorders)
            format_set_border(format, LXW_BORDER_THIN);
        if (style.centred) {
            // Both calls are kept: one sets the horizontal alignment, the other the vertical.
            format_set_align(format, LXW_ALIGN_CENTER);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        }
        if (style.wrap)
            format_set_text_wrap(format);
        // Text has a built-in format of its own, which spreadsheets recognise by its number.
        if (style.numberFormat == QLatin1String("@"))
            format_set_num_format_index(format, kTextFormatIndex);
        else if (!style.numberFormat.isEmpty())
            format_set_num_format(format, style.numberFormat.toUtf8().constData());
        made_.emplace_back(style, format);
        return format;
    }

private:
    lxw_workbook* workbook_;
    std::vector<std::pair<CellStyle, lxw_format*>> made_;
};

// Returns the first merge whose range holds the cell, or null if none does.
const MergedRange* mergeHolding(const SheetLayout& layout, int row, int column) {
    for (const MergedRange& m : layout.merges)
        if (m.range.contains(row, column))
            return &m;
    return nullptr;
}

// The style of the first layout entry for this column, or the default style, which Formats maps to
// no format.
CellStyle columnStyle(const SheetLayout& layout, int column) {
    for (const ColumnLayout& c : layout.columns)
        if (c.column == column)
            return c.style;
    return {};
}

// Rows and columns arrive 1-based and the library wants 0-based, so cell (1, 1) is written at (0,
// 0).
lxw_error writeCell(lxw_worksheet* ws, int row, int column, const Cell& cell, lxw_format* format) {
    const auto r = static_cast<lxw_row_t>(row - 1);
    const auto c = static_cast<lxw_col_t>(column - 1);
    switch (cell.kind) {
    case CellKind::Number:
        // NaN or infinity is not written as a number; it falls through to the blank case below.
        if (std::isfinite(cell.number))
            return worksheet_write_number(ws, r, c, cell.number, format);
        break;
    case CellKind::Text:
        // libxlsxwriter escapes control characters itself, not a text that reads like an escape.
        return worksheet_write_string(ws, r, c, detail::protectLiteralEscapes(cell.text).toUtf8().constData(), format);
    case CellKind::Empty:
        break;
    }
    // An empty cell is written only when it has a format to show, for example a bordered blank.
    // Otherwise nothing is written and no error results.
    return format ? worksheet_write_blank(ws, r, c, format) : LXW_NO_ERROR;
}

// Fills the worksheet; the first libxlsxwriter error, if any.
lxw_error fill(lxw_workbook* wb, lxw_worksheet* ws, const Worksheet& sheet, const SheetLayout& layout) {
    Formats formats(wb);
    lxw_error error = LXW_NO_ERROR;
    // Only the first error is kept, and every later call still runs, so one failure does not stop
    // the rest of the sheet.
    auto keep = [&error](lxw_error e) {
        if (error == LXW_NO_ERROR)
            error = e;
    };
    for (const ColumnLayout& c : layout.columns)
        keep(worksheet_set_column(ws, static_cast<lxw_col_t>(c.column - 1), static_cast<lxw_col_t>(c.column - 1),
                                  c.width, formats.of(c.style)));
    for (const auto& [row, height] : layout.rowHeights)
        keep(worksheet_set_row(ws, static_cast<lxw_row_t>(row - 1), height, nullptr));
    for (const MergedRange& m : layout.merges) {
        const CellRange& r = m.range;
        // This writes an empty string into the merge's first cell. The writeCell call just after
        // it overwrites that cell with its real value in the merge's style.
        keep(worksheet_merge_range(ws, static_cast<lxw_row_t>(r.firstRow - 1), static_cast<lxw_col_t>(r.firstColumn - 1),
                                   static_cast<lxw_row_t>(r.lastRow - 1), static_cast<lxw_col_t>(r.lastColumn - 1), "",
                                   formats.of(m.style)));
        keep(writeCell(ws, r.firstRow, r.firstColumn, sheet.cells.at(r.firstRow, r.firstColumn), formats.of(m.style)));
    }
    for (const auto& [at, cell] : sheet.cells.all()) {
        const auto [row, column] = at;
        // Every cell inside a merge is skipped here. The first cell of each merge was already
        // written above, and the others are hidden by the merge.
        if (!mergeHolding(layout, row, column))
            keep(writeCell(ws, row, column, cell, formats.of(columnStyle(layout, column))));
    }
    if (layout.selection) {
        const CellRange& s = *layout.selection;
        worksheet_set_selection(ws, static_cast<lxw_row_t>(s.firstRow - 1), static_cast<lxw_col_t>(s.firstColumn - 1),
                                static_cast<lxw_row_t>(s.lastRow - 1), static_cast<lxw_col_t>(s.lastColumn - 1));
    }
    return error;
}

// What went wrong in libxlsxwriter, in the user's language.
QString errorText(lxw_error error) {
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("内存不足。");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("无法创建 .xlsx 文件。");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("无法使用临时文件。");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("写入 .xlsx 文件时出错（磁盘已满或无法写入）。");
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("工作表名称无效。");
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("文字过长，超出工作表单元格的限制。");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("行或列超出工作表的范围。");
    default:
        return QStringLiteral("写入工作簿时出错（代码 %1）。").arg(int(error));
    }
}

} // namespace

SheetError writeWorkbook(const QString& path, const Worksheet& sheet, const SheetLayout& layout, QString* detail,
                         const LockFileQuestion& ask) {
    // The replacement is only constructed here; writeWorkbookTo opens it, writes it and commits
    // it.
    FileReplacement file(path, ask);
    return detail::writeWorkbookTo(file, sheet, layout, detail);
}

SheetError detail::writeWorkbookTo(FileReplacement& file, const Worksheet& sheet, const SheetLayout& layout, QString* detail) {
    bool readOnly = false;
    // An open that reports read-only is returned as ReadOnly, and any other failure as
    // CannotWrite.
    if (!file.open(detail, &readOnly))
        return readOnly ? SheetError::ReadOnly : SheetError::CannotWrite;
    const QString written = file.path(detail);
    if (written.isEmpty())
        return SheetError::CannotWrite;

    // The library's temporary files (one a part, named only for a moment) go into the save's own
    // folder beside the file it writes, which the journal records, rather than into the temporary
    // folder: what a kill in that moment leaves is removed with the folder.
    QByteArray temporary = QFile::encodeName(QFileInfo(written).absolutePath());
    lxw_workbook_options options{};
    options.tmpdir = temporary.data();
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(written).constData(), &options);
    if (!wb)
        return failWith(SheetError::CannotWrite, detail, QStringLiteral("无法创建工作簿。"));
    const QByteArray name = sheet.name.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
    // A null worksheet is reported as an invalid sheet name, because the name is the only thing
    // passed to workbook_add_worksheet.
    const lxw_error filled = ws ? fill(wb, ws, sheet, layout) : LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED;
    // Closing writes the file and frees the workbook, also after an error.
    const lxw_error closed = workbook_close(wb);
    // An error from fill takes precedence over one from closing. workbook_close still runs either
    // way, so the workbook is always freed.
    const lxw_error error = filled != LXW_NO_ERROR ? filled : closed;
    if (error != LXW_NO_ERROR)
        return failWith(SheetError::CannotWrite, detail, errorText(error));
    // Commit is reached only after a clean close. Every earlier return leaves the replacement
    // uncommitted.
    return file.commit(detail) ? SheetError::None : SheetError::CannotWrite;
}

} // namespace qm::sheet
