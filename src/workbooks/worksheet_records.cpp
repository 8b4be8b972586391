#include "workbooks/worksheet_records.h"

#include "saves/file_limits.h"
#include "workbooks/read_progress.h"
#include "workbooks/record_stream.h"
#include "workbooks/cell_references.h"
#include "workbooks/refusals.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace qm::biff {

namespace {

using sheet::Cell;
using sheet::FormulaResult;

// The number an RK value stores: a 30-bit integer or the top 30 bits of a double, divided by 100
// when its lowest bit says so.
double rkValue(quint32 rk) {
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// The text the spreadsheet shows for an error code; nothing for a code outside the seven it knows.
std::optional<QString> errorText(quint8 code) {
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return std::nullopt;
    }
}

Cell booleanCell(quint8 value) {
    return Cell::textCell(value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

// The texts `used` of the shared-strings table whose SST record stands at `offset`, read as far as the
// last of them (or the table's end), those longer than a cell holds only told in `tooLong`. Why the table
// cannot be read, a clause naming the record, where it cannot.
std::optional<QString> readSharedStrings(const QByteArray& stream, const StreamCipher* cipher, qsizetype offset,
                                         const std::set<quint32>& used, std::map<quint32, QString>* texts,
                                         std::set<quint32>* tooLong) {
    RecordStream r(stream, cipher);
    const QString table = recordAt(Sst, offset);
    if (r.seek(offset) != RecordStream::Step::Record || !r.skip(4))
        return table + QStringLiteral("过短");
    const std::optional<quint32> count = r.u32();
    if (!count)
        return table + QStringLiteral("过短");
    const quint32 last = *used.rbegin();
    for (quint32 i = 0; i < *count && i <= last && !r.atEnd(); ++i) {
        const std::optional<quint16> length = r.u16();
        const bool wanted = used.count(i) > 0 && length && *length <= kMaxCellTextLength;
        if (used.count(i) > 0 && !wanted)
            tooLong->insert(i);
        QString text;
        if (!length || !r.unicodeText(*length, wanted ? &text : nullptr))
            return table + QStringLiteral("中第 %1 条共享文字超出其记录").arg(i + 1);
        if (wanted)
            (*texts)[i] = std::move(text);
    }
    return std::nullopt;
}

// Reads the cells of one worksheet's records, those inside the range asked for.
class WorksheetReader {
public:
    WorksheetReader(const QByteArray& stream, const StreamCipher* cipher, const Globals& globals, const QString& name,
                    const sheet::CellRange& wanted)
        : stream_(stream), cipher_(cipher), globals_(globals), name_(name), wanted_(wanted), codePage_(globals.codePage) {}

    std::optional<QString> read(qsizetype offset, sheet::Worksheet* out) {
        if (auto fault = walk(offset))
            return fault;
        if (auto fault = sharedTexts())
            return fault;
        // Each cell leaves the cells read as it goes into the sheet, so that the two are never held whole.
        for (auto it = kept_.begin(); it != kept_.end(); it = kept_.erase(it)) {
            if (!it->second.cell.isEmpty())
                out->cells.set(it->first.first, it->first.second, it->second.cell);
        }
        out->formulas = std::move(formulas_);
        return std::nullopt;
    }

private:
    using At = std::pair<int, int>; // row and column, from 1

    // A cell as read: its value, or the index of its text in the shared-strings table.
    struct Kept {
        Cell cell;
        std::optional<quint32> sharedText;
    };

    // The records of the worksheet's substream, from its BOF to the EOF that closes it; those of a
    // substream inside it (a chart's) are passed over.
    std::optional<QString> walk(qsizetype offset) {
        RecordStream r(stream_, cipher_);
        int depth = 0;
        RecordStream::Step step = r.seek(offset);
        for (; step == RecordStream::Step::Record; step = r.next()) {
            if (!sheet::detail::readGoesOn(r.offset(), stream_.size()))
                return QString();
            if (isBof(r.type())) {
                ++depth;
            } else if (r.type() == Eof) {
                if (--depth == 0)
                    break;
            } else if (depth == 1) {
                if (auto fault = record(r))
                    return fault;
            }
        }
        if (step == RecordStream::Step::Cut)
            return cutRecord(stream_, r.offset());
        if (pending_)
            missing(std::exchange(pending_, std::nullopt)->at);
        return std::nullopt;
    }

    std::optional<QString> record(RecordStream& r) {
        const quint16 type = r.type();
        // Excel 2's record numbers, which writers of Excel 3 and 4 files use too, as the spreadsheet programs read them.
        const bool biff2Records = version() <= Version::Biff4;
        // A formula's text result follows it in a record of its own, after its shared formula, array or table.
        if (pending_) {
            if (type == String || (type == String2 && biff2Records)) {
                const Pending pending = *std::exchange(pending_, std::nullopt);
                return keepText(r, pending.at, type == String2 ? 1 : version() == Version::Biff8 ? 0 : 2, pending.result);
            }
            if (type != SharedFormula && type != Array && type != Table)
                missing(std::exchange(pending_, std::nullopt)->at);
        }
        switch (type) {
        case CodePage:
            if (const std::optional<quint16> page = r.u16())
                codePage_ = *page;
            return std::nullopt;
        case Blank:
            return blank(r, 2);
        case Number:
            return number(r, 2, ieee);
        case Label:
        case RString:
            return label(r, 2, version() == Version::Biff8 ? 0 : 2);
        case BoolErr:
            return boolOrError(r, 2);
        case Rk:
            return number(r, 2, rk);
        case Formula3:
        case Formula4:
            return formula(r, false);
        case Formula:
            return formula(r, biff2Records);
        case MulRk:
            return mulRk(r);
        case MulBlank:
            return mulBlank(r);
        case LabelSst:
            return version() == Version::Biff8 ? labelSst(r) : std::nullopt;
        default:
            break;
        }
        if (!biff2Records)
            return std::nullopt;
        // Excel 2's own records: three bytes of cell attributes where later versions keep a format index.
        switch (type) {
        case Blank2:
            return blank(r, 3);
        case Integer2:
            return number(r, 3, integer);
        case Number2:
            return number(r, 3, ieee);
        case Label2:
            return label(r, 3, 1);
        case BoolErr2:
            return boolOrError(r, 3);
        default:
            return std::nullopt;
        }
    }

    Version version() const { return globals_.version; }

    QString damaged(const QString& what) const { return sheet::detail::damagedWorksheet(name_, what); }
    static QString cellName(const At& at) { return sheet::detail::cellReference(at.first, at.second); }
    QString incomplete(const At& at) const { return damaged(QStringLiteral("单元格%1的记录不完整").arg(cellName(at))); }

    // The row and the (first) column a cell record starts with; nothing for a record too short for them.
    static std::optional<At> place(RecordStream& r) {
        const std::optional<quint16> row = r.u16();
        const std::optional<quint16> column = r.u16();
        return row && column ? std::optional<At>({int(*row) + 1, int(*column) + 1}) : std::nullopt;
    }
    QString noPlace(const RecordStream& r) const {
        return damaged(recordAt(r.type(), r.offset()) + QStringLiteral("过短，没有单元格的位置"));
    }

    // A cell record's place, then its format (`attributes` bytes); nothing for a cell outside the range
    // asked for, a fault for a record too short to say where its cell is.
    std::optional<At> cell(RecordStream& r, int attributes, std::optional<QString>* fault) {
        const std::optional<At> at = place(r);
        if (!at) {
            *fault = noPlace(r);
            return std::nullopt;
        }
        if (!wanted_.contains(at->first, at->second))
            return std::nullopt;
        if (!r.skip(quint64(attributes))) {
            *fault = incomplete(*at);
            return std::nullopt;
        }
        return at;
    }

    // The cell's value, in place of any the records gave it before; a formula's stored result with it.
    std::optional<QString> keep(const At& at, Kept kept, std::optional<FormulaResult> formula = std::nullopt) {
        // Cells come mostly in order, each after those before it.
        kept_.insert_or_assign(kept_.end(), at, std::move(kept));
        if (formula)
            formulas_.insert_or_assign(formulas_.end(), at, *formula);
        else if (!formulas_.empty())
            formulas_.erase(at);
        if (qsizetype(kept_.size()) > kMaxSheetCells || qsizetype(formulas_.size()) > kMaxSheetCells)
            return sheet::detail::tooManyCells(name_);
        return std::nullopt;
    }

    std::optional<QString> keepNumber(const At& at, double value) {
        if (!std::isfinite(value))
            return damaged(QStringLiteral("单元格%1的数值不对").arg(cellName(at)));
        return keep(at, {Cell::numberCell(value), {}});
    }

    // A blank cell only formats its cell: a value written before it stays, as the spreadsheet programs
    // keep it (a Perl writer's merged ranges write their first cell's value, then a blank over the range).
    std::optional<QString> blank(RecordStream& r, int attributes) {
        std::optional<QString> fault;
        cell(r, attributes, &fault);
        return fault;
    }

    // A cell of one number, which `value` reads after the cell's place and format.
    template <typename Value>
    std::optional<QString> number(RecordStream& r, int attributes, Value value) {
        std::optional<QString> fault;
        const std::optional<At> at = cell(r, attributes, &fault);
        if (!at)
            return fault;
        const std::optional<double> read = value(r);
        return read ? keepNumber(*at, *read) : incomplete(*at);
    }

    static std::optional<double> ieee(RecordStream& r) { return r.f64(); }
    static std::optional<double> integer(RecordStream& r) {
        const std::optional<quint16> value = r.u16();
        return value ? std::optional<double>(*value) : std::nullopt;
    }
    static std::optional<double> rk(RecordStream& r) {
        const std::optional<quint32> value = r.u32();
        return value ? std::optional<double>(rkValue(*value)) : std::nullopt;
    }

    // Row and first column, then a format and a number for each column, then the last column.
    std::optional<QString> mulRk(RecordStream& r) {
        const std::optional<At> first = place(r);
        if (!first)
            return noPlace(r);
        const qsizetype count = (r.size() - 6) / 6;
        for (qsizetype i = 0; i < count; ++i) {
            const At at{first->first, first->second + int(i)};
            r.skip(2);
            const std::optional<quint32> value = r.u32();
            if (!value)
                return incomplete(at);
            if (wanted_.contains(at.first, at.second))
                if (auto fault = keepNumber(at, rkValue(*value)))
                    return fault;
        }
        return std::nullopt;
    }

    // Row and first column, then a format for each column, then the last column: blank cells, which
    // format their cells only.
    std::optional<QString> mulBlank(RecordStream& r) {
        return place(r) ? std::nullopt : std::optional(noPlace(r));
    }

    // A text of its own: its count of characters in `countBytes` bytes (none: a BIFF8 text with its
    // count in two), then the characters.
    std::optional<QString> label(RecordStream& r, int attributes, int countBytes) {
        std::optional<QString> fault;
        const std::optional<At> at = cell(r, attributes, &fault);
        return at ? keepText(r, *at, countBytes) : fault;
    }

    // The text that cellText reads, kept as the value of the cell `at` (a formula's `result`).
    std::optional<QString> keepText(RecordStream& r, const At& at, int countBytes, std::optional<FormulaResult> result = {}) {
        Unread why = Unread::PastRecords;
        const std::optional<QString> text = cellText(r, countBytes, &why);
        return text ? keep(at, {Cell::shownText(*text), {}}, result) : unreadText(at, why, r);
    }

    // Why a cell's text is not read: running past its records, longer than a cell holds, or in Excel 97's
    // form in a workbook whose BOF gives Excel 5 or 95, which would read it as something else.
    enum class Unread { PastRecords, TooLong, Excel97Form };
    QString unreadText(const At& at, Unread why, const RecordStream& r) const {
        switch (why) {
        case Unread::TooLong:
            return sheet::detail::textTooLong(name_, cellName(at));
        case Unread::Excel97Form:
            return excel97TextInBiff5(globals_.versionField, r.type(), r.offset(), QStringLiteral("单元格%1的文字").arg(cellName(at)));
        case Unread::PastRecords:
            break;
        }
        return damaged(QStringLiteral("单元格%1的文字超出其记录").arg(cellName(at)));
    }

    // A cell's text: one byte a character in the code page, its count in one byte or two; or, for BIFF8
    // (`countBytes` 0), a text of its own form with its count in two bytes. Nothing, `why` set, when it
    // cannot be read (a BIFF8 text longer than a cell holds is not read).
    std::optional<QString> cellText(RecordStream& r, int countBytes, Unread* why) {
        std::optional<quint32> count;
        if (countBytes == 1) {
            if (const std::optional<quint8> c = r.u8())
                count = *c;
        } else if (const std::optional<quint16> c = r.u16()) {
            count = *c;
        }
        if (!count)
            return std::nullopt;
        if (countBytes == 2 && version() == Version::Biff5 && r.holdsExcel97Text(*count)) {
            *why = Unread::Excel97Form;
            return std::nullopt;
        }
        std::optional<QString> text;
        if (countBytes != 0) {
            text = r.narrowText(qsizetype(*count), codePage_);
        } else if (*count > quint32(kMaxCellTextLength)) {
            *why = Unread::TooLong;
            return std::nullopt;
        } else {
            text.emplace();
            if (*count > 0 && !r.unicodeText(*count, &*text))
                return std::nullopt;
        }
        if (text && text->size() > kMaxCellTextLength) {
            *why = Unread::TooLong;
            return std::nullopt;
        }
        return text;
    }

    std::optional<QString> labelSst(RecordStream& r) {
        std::optional<QString> fault;
        const std::optional<At> at = cell(r, 2, &fault);
        if (!at)
            return fault;
        const std::optional<quint32> index = r.u32();
        return index ? keep(*at, {{}, *index}) : incomplete(*at);
    }

    std::optional<QString> boolOrError(RecordStream& r, int attributes) {
        std::optional<QString> fault;
        const std::optional<At> at = cell(r, attributes, &fault);
        if (!at)
            return fault;
        const std::optional<quint8> value = r.u8();
        const std::optional<quint8> isError = r.u8();
        if (!value || !isError)
            return incomplete(*at);
        if (!*isError)
            return keep(*at, {booleanCell(*value), {}});
        const std::optional<QString> error = errorText(*value);
        if (!error)
            return unknownError(*at, *value);
        return keep(*at, {Cell::textCell(*error), {}});
    }

    QString unknownError(const At& at, quint8 code) const {
        return damaged(QStringLiteral("单元格%1的错误值代码 0x%2 不是已知的错误值")
                           .arg(cellName(at), QString::number(code, 16).toUpper().rightJustified(2, u'0')));
    }

    // A formula cell: its place and format, its last result in eight bytes, then its option flags (a
    // byte in Excel 2, two bytes later, where 0x0002 asks for the formula to be computed again when the
    // workbook is opened). The result is a number, or, marked by 0xFFFF in its last two bytes, a kind in
    // its first (a text that follows in a record of its own, a boolean, an error, an empty text) with
    // its value in the third.
    std::optional<QString> formula(RecordStream& r, bool biff2) {
        std::optional<QString> fault;
        const std::optional<At> at = cell(r, biff2 ? 3 : 2, &fault);
        if (!at)
            return fault;
        char value[8];
        const bool result = r.bytes(value);
        std::optional<quint16> flags;
        if (biff2)
            flags = r.u8().has_value() ? std::optional<quint16>(0) : std::nullopt;
        else
            flags = r.u16();
        if (!result || !flags)
            return incomplete(*at);
        const FormulaResult stored = (*flags & 0x0002) ? FormulaResult::StoredMayBeStale : FormulaResult::Stored;
        if (qFromLittleEndian<quint16>(value + 6) != 0xFFFF) {
            const double number = qFromLittleEndian<double>(value);
            if (!std::isfinite(number))
                return keep(*at, {}, FormulaResult::Missing);
            return keep(*at, {Cell::numberCell(number), {}}, stored);
        }
        switch (quint8(value[0])) {
        case 0:
            pending_ = Pending{*at, stored};
            return keep(*at, {}, FormulaResult::Missing); // until its text comes
        case 1:
            return keep(*at, {booleanCell(quint8(value[2])), {}}, stored);
        case 2:
            if (const std::optional<QString> error = errorText(quint8(value[2])))
                return keep(*at, {Cell::textCell(*error), {}}, stored);
            return unknownError(*at, quint8(value[2]));
        case 3:
            return keep(*at, {}, stored);
        default:
            return keep(*at, {}, FormulaResult::Missing);
        }
    }

    void missing(const At& at) { formulas_[at] = FormulaResult::Missing; }

    // The texts of the cells that take theirs from the shared-strings table, read as far as the last of
    // them: the spreadsheet programs read the cells of a workbook whose table is cut short after them.
    std::optional<QString> sharedTexts() {
        std::set<quint32> used;
        for (const auto& [at, kept] : kept_)
            if (kept.sharedText)
                used.insert(*kept.sharedText);
        std::map<quint32, QString> texts;
        std::set<quint32> tooLong;
        if (globals_.sharedStrings && !used.empty()) {
            if (auto fault = readSharedStrings(stream_, cipher_, *globals_.sharedStrings, used, &texts, &tooLong))
                return damagedWorkbook(*fault);
        }
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (!it->second.sharedText)
                continue;
            if (tooLong.count(*it->second.sharedText))
                return sheet::detail::textTooLong(name_, cellName(it->first));
            const auto text = texts.find(*it->second.sharedText);
            if (text == texts.end())
                return damaged(QStringLiteral("单元格%1的共享文字（第 %2 条）不存在").arg(cellName(it->first)).arg(qint64(*it->second.sharedText) + 1));
            it->second.cell = Cell::shownText(text->second);
        }
        return std::nullopt;
    }

    struct Pending {
        At at;
        FormulaResult result;
    };

    const QByteArray& stream_;
    const StreamCipher* cipher_;
    const Globals& globals_;
    const QString& name_;
    const sheet::CellRange& wanted_;
    quint16 codePage_;
    std::map<At, Kept> kept_;
    std::map<At, FormulaResult> formulas_;
    std::optional<Pending> pending_; // a formula whose text result comes next
};

} // namespace

bool readWorksheetCells(const QByteArray& stream, const Globals& globals, std::size_t sheetIndex,
                        const sheet::CellRange& wanted, sheet::Worksheet* sheet, QString* fault, const StreamCipher* cipher) {
    WorksheetReader reader(stream, cipher, globals, sheet->name, wanted);
    const std::optional<QString> found = reader.read(globals.sheets.at(sheetIndex).offset, sheet);
    if (found)
        *fault = *found;
    return !found;
}

} // namespace qm::biff
