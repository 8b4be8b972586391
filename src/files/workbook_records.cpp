#include "files/workbook_records.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qm {

namespace {

enum RecordType : quint16 {
    Eof = 0x000A,
    DateMode = 0x0022,
    Continue = 0x003C,
    Sheet = 0x0085,
    MulRk = 0x00BD,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Dimension = 0x0200,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    Rk = 0x027E,
    Format = 0x041E,
    Bof = 0x0809,
};

// FreeXL's record buffer: a record is copied into it over what the one before left, and a field read
// past a short record's end reads what is left there.
constexpr qsizetype kRecordBuffer = 8224;
// The limits FreeXL keeps or needs kept. It allocates every cell a sheet declares (16 bytes each) and
// the reader asks for each, a second for 2 million: far more than any workbook the program reads holds.
constexpr quint32 kMaxSharedStrings = 1024 * 1024;
constexpr quint32 kMaxCellFormats = 8192;
constexpr quint32 kMaxNumberFormats = 2048;
constexpr quint64 kMaxCells = 2 * 1024 * 1024;
// 31 December 9999 counted from 1904 (the later of the two starts), the last date a spreadsheet shows.
constexpr double kLastDay = 2958465 + 1462;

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

struct Fault {
    QString what;
};

class RecordChecker {
public:
    explicit RecordChecker(const WorkbookStream& stream) : stream_(stream), record_(kRecordBuffer, '\0') {}

    std::optional<Fault> check() {
        // First the walk FreeXL makes to learn the workbook, then the cells again against every format.
        if (auto fault = walk([this](quint16 type, qsizetype size) { return record(type, size); }))
            return fault;
        endSubstream();
        if (cells_ > kMaxCells)
            return Fault{QStringLiteral("声明的单元格过多")};
        return walk([this](quint16 type, qsizetype size) { return dates(type, size); });
    }

    using Visit = std::function<std::optional<Fault>(quint16 type, qsizetype size)>;

    // The records as FreeXL frames them, for readers of their contents: each record's data is in
    // `data()` (past `size` it holds what the records before it left) while it is visited.
    void visitRecords(const Visit& visit) { walk(visit); }
    const QByteArray& data() const { return record_; }

private:

    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(record_.constData() + at); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(record_.constData() + at); }
    quint8 u8(qsizetype at) const { return quint8(record_.at(at)); }

    // The records one after the other, framed as FreeXL frames them: in the mini stream up to the
    // stream's size, a record of 8192 bytes or more ending the reading; otherwise a record header
    // below the stream's size, one of more than 8224 bytes or a zero header ending it.
    std::optional<Fault> walk(const Visit& visit) {
        const QByteArray& bytes = stream_.bytes;
        const qsizetype limit = std::min<qsizetype>(stream_.size, bytes.size());
        for (qsizetype at = 0; at + 4 <= limit;) {
            const quint16 type = qFromLittleEndian<quint16>(bytes.constData() + at);
            const quint16 size = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
            if (stream_.inMiniStream ? size >= 8192 || at + 4 + size > limit
                                     : (type == 0 && size == 0) || size > kRecordBuffer || at + 4 + size > bytes.size())
                break;
            std::copy(bytes.constData() + at + 4, bytes.constData() + at + 4 + size, record_.data());
            if (auto fault = visit(type, size))
                return fault;
            at += 4 + size;
        }
        return std::nullopt;
    }

    std::optional<Fault> record(quint16 type, qsizetype size) {
        if (type == Continue)
            return previous_ == Sst ? sharedStrings(size) : std::nullopt;
        previous_ = type;
        if (beforeBof_) {
            if (type != Bof || (u16(0) != 0x0500 && u16(0) != 0x0600))
                return Fault{QStringLiteral("工作簿数据流的开头不对")};
            version_ = u16(0) == 0x0500 ? 5 : 8;
            beforeBof_ = false;
            return std::nullopt;
        }
        switch (type) {
        case Bof:
        case Eof:
            endSubstream();
            return cells_ > kMaxCells ? std::optional<Fault>(Fault{QStringLiteral("声明的单元格过多")}) : std::nullopt;
        case Sst:
            return sharedStrings(size);
        case Format:
            return format(size);
        case Xf:
            if (++cellFormats_ > kMaxCellFormats)
                return Fault{QStringLiteral("单元格格式过多")};
            xfFormats_.push_back(u16(2));
            return std::nullopt;
        case Dimension:
            cells_ += version_ == 8 ? quint64(u32(4)) * u16(10) : quint64(u16(2)) * u16(6);
            return cells_ > kMaxCells ? std::optional<Fault>(Fault{QStringLiteral("声明的单元格过多")}) : std::nullopt;
        case Label:
            cell();
            return label(size);
        case Number:
        case BoolErr:
        case Rk:
        case MulRk:
        case LabelSst:
            cell();
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    // A sheet's cells, allocated by FreeXL as far as its last row and column where it declares no
    // dimensions: counted for every sheet, declared or not.
    void endSubstream() {
        if (substream_.cells)
            cells_ += quint64(substream_.lastRow + 1) * (substream_.lastColumn + 1);
        substream_ = {};
    }

    // A cell's row and column widen its sheet, whose cells FreeXL allocates when the sheet declares
    // no dimensions.
    void cell() {
        substream_.cells = true;
        substream_.lastRow = std::max<quint32>(substream_.lastRow, u16(0));
        substream_.lastColumn = std::max<quint32>(substream_.lastColumn, u16(2));
    }

    // The text of a BIFF8 string whose length FreeXL read, starting with its option flags at `at`:
    // its extent in the record, or a fault when its header or characters run past `size`.
    std::optional<Fault> unicodeString(qsizetype at, quint32 characters, qsizetype size, const QString& what,
                                       QString* text = nullptr) {
        if (at + 1 > size)
            return Fault{what + QStringLiteral("超出其记录")};
        const quint8 flags = u8(at);
        const qsizetype start = at + 1 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
        const qsizetype bytes = qsizetype(characters) * ((flags & 0x01) ? 2 : 1);
        if (start + bytes > size)
            return Fault{what + QStringLiteral("超出其记录")};
        if (text) {
            for (qsizetype i = 0; i < qsizetype(characters); ++i)
                *text += QChar((flags & 0x01) ? u16(start + 2 * i) : u8(start + i));
        }
        return std::nullopt;
    }

    std::optional<Fault> label(qsizetype size) {
        const QString what = QStringLiteral("单元格的文字");
        const quint16 length = u16(6);
        if (version_ == 5)
            return 8 + length > size ? std::optional<Fault>(Fault{what + QStringLiteral("超出其记录")}) : std::nullopt;
        return length == 0 ? std::nullopt : unicodeString(8, length, size, what);
    }

    // A number format: its text inside the record, and whether FreeXL takes it for a date (it looks
    // for the letters of years, months, days and hours).
    std::optional<Fault> format(qsizetype size) {
        QString text;
        if (version_ == 8) {
            const quint16 length = u16(2);
            if (length == 0)
                return std::nullopt; // FreeXL refuses the file itself
            if (auto fault = unicodeString(4, length, size, QStringLiteral("数字格式"), &text))
                return fault;
        } else {
            // FreeXL reads the length byte as the first character.
            for (qsizetype i = 0; i < u8(3); ++i)
                text += QChar(u8(3 + i));
        }
        int y = 0, m = 0, d = 0, h = 0, sec = 0;
        for (const QChar c : text) {
            if (c.isNull())
                break;
            switch (c.toLower().unicode()) {
            case u'y': ++y; break;
            case u'm': ++m; break;
            case u'd': ++d; break;
            case u'h': ++h; break;
            case u's': ++sec; break;
            default: break;
            }
        }
        const bool days = (y && m && d && h) || (y && m) || (m && d); // a date, or a date and time
        const bool time = (h && m) || (m && sec);
        if ((days || time) && numberFormats_.size() < kMaxNumberFormats)
            numberFormats_.push_back({u16(0), days});
        return std::nullopt;
    }

    // The shared-strings table and its continuations, walked as FreeXL walks them: it keeps reading a
    // string's length where the string before it (with its formatting runs and extra data) ended, and
    // a string it could not finish in one record it finishes from the next.
    std::optional<Fault> sharedStrings(qsizetype size) {
        const QString what = QStringLiteral("共享文字表");
        qint64 at = 0;
        if (!sstStarted_) {
            sstStarted_ = true;
            sstCount_ = u32(4);
            if (sstCount_ > kMaxSharedStrings)
                return Fault{what + QStringLiteral("的文字过多")};
            at = 8;
        } else if (splitLength_ > 0) {
            const bool wide = u8(0) & 0x01;
            at = 1;
            const qint64 rest = qint64(splitLength_) - splitDone_;
            if (at + rest * (wide ? 2 : 1) > size)
                return Fault{what + QStringLiteral("中的文字跨越两个以上的记录")};
            at += rest * (wide ? 2 : 1) + splitSkip_;
            splitSkip_ = at >= size ? quint32(at - size) : 0;
            skip_ = 0;
            splitLength_ = 0;
            splitDone_ = 0;
            ++sstIndex_;
        }
        for (; sstIndex_ < sstCount_; ++sstIndex_) {
            if (endOfRecord(at, size))
                return std::nullopt;
            if (at >= size) // FreeXL would go on reading gigabytes past the record
                return Fault{what + QStringLiteral("超出其记录")};
            at += skip_;
            if (at + 2 > size)
                return Fault{what + QStringLiteral("超出其记录")};
            const quint16 length = u16(at);
            at += 2;
            if (at + 1 > size)
                return Fault{what + QStringLiteral("超出其记录")};
            const quint8 flags = u8(at);
            const qint64 header = 1 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
            if (at + header > size)
                return Fault{what + QStringLiteral("超出其记录")};
            const quint32 runs = (flags & 0x08) ? u16(at + 1) : 0;
            const quint32 extra = (flags & 0x04) ? u32(at + 1 + ((flags & 0x08) ? 2 : 0)) : 0;
            at += header;
            const quint32 after = extra + runs * 4; // wraps as FreeXL's does
            const bool wide = flags & 0x01;
            const qint64 needed = qint64(length) * (wide ? 2 : 1);
            if (needed > size - at) {
                // Goes on in the next record, which starts with its own option flags.
                splitLength_ = length;
                splitDone_ = wide ? quint32((size - at) / 2) : quint32(size - at);
                splitSkip_ = after;
                skip_ = 0;
                return std::nullopt;
            }
            if (length == 0)
                return std::nullopt; // FreeXL refuses the file itself
            at += needed + after;
            skip_ = at >= size ? quint32(at - size) : 0;
        }
        return std::nullopt;
    }

    // FreeXL's test for the end of a record while it reads the shared strings: its read position is a
    // pointer moved on by 32-bit skips, but compared with the record's size in 32 bits, so that a
    // position 2^32 bytes on seems to lie inside the record.
    static bool endOfRecord(qint64 at, qsizetype size) { return quint32(at) >= quint32(size); }

    // The second walk: a number FreeXL shows as a date it counts out a day at a time.
    std::optional<Fault> dates(quint16 type, qsizetype size) {
        switch (type) {
        case Number:
            return date(u16(4), qFromLittleEndian<double>(record_.constData() + 6));
        case Rk:
            return date(u16(4), rkValue(u32(6)));
        case MulRk:
            for (qsizetype at = 4; at + 6 < size; at += 6)
                if (auto fault = date(u16(at), rkValue(u32(at + 2))))
                    return fault;
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    // Whether FreeXL shows a number of the cell format `xf` as a date (or date and time).
    std::optional<Fault> date(quint16 xf, double value) {
        if (!(value > kLastDay) || xf >= xfFormats_.size())
            return std::nullopt;
        const quint16 format = xfFormats_[xf];
        bool days = (format >= 14 && format <= 17) || format == 22;
        const bool builtInTime = (format >= 18 && format <= 21) || (format >= 45 && format <= 47);
        if (!days && !builtInTime) {
            for (const NumberFormat& known : numberFormats_) {
                if (known.index == format) {
                    days = known.days;
                    break;
                }
            }
        }
        return days ? std::optional<Fault>(Fault{QStringLiteral("日期超出公元 9999 年")}) : std::nullopt;
    }

    struct Substream {
        bool cells = false;
        quint32 lastRow = 0;
        quint32 lastColumn = 0;
    };
    struct NumberFormat {
        quint16 index;
        bool days;
    };

    const WorkbookStream& stream_;
    QByteArray record_;
    int version_ = 8;
    bool beforeBof_ = true;
    quint16 previous_ = 0;
    Substream substream_;
    quint64 cells_ = 0;
    quint32 cellFormats_ = 0;
    std::vector<quint16> xfFormats_;
    std::vector<NumberFormat> numberFormats_;
    // The shared strings as far as FreeXL has read them: a string split at the end of a record, with
    // the characters it has, and what to skip of the record it goes on in.
    bool sstStarted_ = false;
    quint32 sstCount_ = 0;
    quint32 sstIndex_ = 0;
    quint32 splitLength_ = 0;
    quint32 splitDone_ = 0;
    quint32 splitSkip_ = 0;
    quint32 skip_ = 0;
};

// Reads the values FreeXL leaves out from the records of one worksheet.
class StoredValuesReader {
public:
    StoredValuesReader(const WorkbookStream& stream, int sheetIndex, const QString& sheetName,
                       const std::set<std::pair<int, int>>& numbersOf)
        : walker_(stream), sheetIndex_(sheetIndex), sheetName_(sheetName), numbersOf_(numbersOf) {}

    StoredWorksheetValues read() {
        // First where the worksheet's records start, then its cells.
        walker_.visitRecords([this](quint16 type, qsizetype size) { return sheetRecord(type, size); });
        // The sheet record of that name (FreeXL decodes names of the older format through the code
        // page, as this reader does), else the one at FreeXL's index.
        const std::optional<qint64> start = startByName_ ? startByName_ : startByIndex_;
        if (!start)
            return {};
        qint64 at = 0;
        int depth = 0; // substreams open since the worksheet's own began
        walker_.visitRecords([&](quint16 type, qsizetype size) -> std::optional<Fault> {
            const qint64 here = at;
            at += 4 + size;
            if (type == kBof && (depth > 0 || here == *start)) {
                ++depth;
            } else if (type == kEof && depth > 0) {
                --depth;
                flush();
            } else if (depth == 1) {
                cellRecord(type, size);
            }
            return std::nullopt;
        });
        flush();
        return std::move(values_);
    }

private:
    enum : quint16 {
        kFormula = 0x0006,
        kEof = 0x000A,
        kContinue = 0x003C,
        kCodePage = 0x0042,
        kSheet = 0x0085,
        kMulRk = 0x00BD,
        kNumber = 0x0203,
        kBoolErr = 0x0205,
        kString = 0x0207,
        kArray = 0x0221,
        kTable = 0x0236,
        kRk = 0x027E,
        kSharedFormula = 0x04BC,
        kBof = 0x0809,
    };

    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(walker_.data().constData() + at); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(walker_.data().constData() + at); }
    quint8 u8(qsizetype at) const { return quint8(walker_.data().at(at)); }
    double f64(qsizetype at) const { return qFromLittleEndian<double>(walker_.data().constData() + at); }

    // The workbook's own records, before the first worksheet: its version, code page and worksheets.
    std::optional<Fault> sheetRecord(quint16 type, qsizetype size) {
        if (type == kBof && size >= 2 && !version_)
            version_ = u16(0) == 0x0500 ? 5 : 8;
        else if (type == kCodePage && size >= 2)
            codePage_ = u16(0);
        else if (type == kSheet && size >= 6)
            sheet(u32(0), sheetEntryName(size));
        return std::nullopt;
    }

    // A worksheet as the workbook lists it, in FreeXL's order, with the offset of its first record.
    void sheet(quint32 offset, const QString& name) {
        if (!startByName_ && name == sheetName_)
            startByName_ = offset;
        if (sheets_++ == sheetIndex_)
            startByIndex_ = offset;
    }

    QString sheetEntryName(qsizetype size) const {
        if (size < 8)
            return {};
        const quint8 length = u8(6);
        if (version_ == 5)
            return 7 + length <= size ? narrowText(7, length) : QString();
        const bool wide = u8(7) & 0x01;
        if (8 + qsizetype(length) * (wide ? 2 : 1) > size)
            return {};
        QString name;
        for (qsizetype i = 0; i < length; ++i)
            name += QChar(wide ? u16(8 + 2 * i) : u8(8 + i));
        return name;
    }

    // Text of one byte a character, in the workbook's code page.
    QString narrowText(qsizetype at, qsizetype length) const {
        const QByteArray bytes(walker_.data().constData() + at, length);
        QStringDecoder decoder(QStringLiteral("windows-%1").arg(codePage_).toLatin1().constData());
        if (codePage_ != 0 && codePage_ != 1200 && decoder.isValid()) {
            const QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                return text;
        }
        return QString::fromLatin1(bytes);
    }

    static std::pair<int, int> cellAt(quint16 row, quint16 column) { return {int(row) + 1, int(column) + 1}; }

    // Ends a text result that waits for its record, or that its records ended before its last character.
    void flush() {
        if (pending_)
            missing(*std::exchange(pending_, std::nullopt));
        if (continuing_)
            finishText();
    }

    // A formula cell counts while the sheet holds no more of them than it may declare cells.
    bool counted(const std::pair<int, int>& at) {
        if (values_.formulas.size() < kMaxCells || values_.formulas.count(at))
            return true;
        values_.tooManyFormulas = true;
        return false;
    }

    void missing(const std::pair<int, int>& at) {
        if (counted(at))
            values_.formulas[at] = sheet::FormulaResult::Missing;
    }

    void setResult(const std::pair<int, int>& at, const sheet::Cell& cell) {
        if (!counted(at))
            return;
        values_.formulas[at] = sheet::FormulaResult::Stored;
        if (!cell.isEmpty())
            values_.results.set(at.first, at.second, cell);
    }

    void cellRecord(quint16 type, qsizetype size) {
        // A text result follows its formula in a record of its own, after the shared formula, array
        // or table the formula belongs to; a long one goes on in continuation records.
        if (continuing_ && type != kContinue)
            finishText();
        if (pending_ && type != kString && type != kSharedFormula && type != kArray && type != kTable)
            missing(*std::exchange(pending_, std::nullopt));
        switch (type) {
        case kFormula:
            formula(size);
            break;
        case kString:
            if (pending_)
                stringResult(size);
            break;
        case kContinue:
            if (continuing_)
                continueText(size);
            break;
        case kBoolErr:
            // Counted with the formulas: FreeXL gives these cells as numbers, if at all.
            if (size >= 8)
                if (const std::optional<sheet::Cell> cell = boolOrError(u8(6), u8(7) != 0))
                    if (const std::pair<int, int> at = cellAt(u16(0), u16(2)); counted(at))
                        values_.results.set(at.first, at.second, *cell);
            break;
        case kNumber:
            if (size >= 14)
                number(u16(0), u16(2), f64(6));
            break;
        case kRk:
            if (size >= 10)
                number(u16(0), u16(2), rkValue(u32(6)));
            break;
        case kMulRk:
            // Row, first column, then a cell format and a number for each column, and the last column.
            for (qsizetype i = 0; 4 + 6 * i + 6 <= size - 2; ++i)
                number(u16(0), quint16(u16(2) + i), rkValue(u32(6 + 6 * i)));
            break;
        default:
            break;
        }
    }

    void number(quint16 row, quint16 column, double value) {
        const std::pair<int, int> at = cellAt(row, column);
        if (std::isfinite(value) && numbersOf_.count(at))
            values_.numbers.set(at.first, at.second, sheet::Cell::numberCell(value));
    }

    // A boolean, or an error by the text the spreadsheet shows for its code; nothing for an unknown code.
    static std::optional<sheet::Cell> boolOrError(quint8 value, bool error) {
        if (!error)
            return sheet::Cell::textCell(value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        switch (value) {
        case 0x00: return sheet::Cell::textCell(QStringLiteral("#NULL!"));
        case 0x07: return sheet::Cell::textCell(QStringLiteral("#DIV/0!"));
        case 0x0F: return sheet::Cell::textCell(QStringLiteral("#VALUE!"));
        case 0x17: return sheet::Cell::textCell(QStringLiteral("#REF!"));
        case 0x1D: return sheet::Cell::textCell(QStringLiteral("#NAME?"));
        case 0x24: return sheet::Cell::textCell(QStringLiteral("#NUM!"));
        case 0x2A: return sheet::Cell::textCell(QStringLiteral("#N/A"));
        case 0x2B: return sheet::Cell::textCell(QStringLiteral("#GETTING_DATA"));
        default: return std::nullopt;
        }
    }

    // A formula cell: row, column, cell format, then its last result in eight bytes: a number, or, marked
    // by 0xFFFF in the last two, a kind in the first (a text that follows, a boolean, an error, an
    // empty text) with its value in the third.
    void formula(qsizetype size) {
        if (size < 14)
            return;
        const std::pair<int, int> at = cellAt(u16(0), u16(2));
        if (u16(12) != 0xFFFF) {
            const double value = f64(6);
            if (std::isfinite(value))
                setResult(at, sheet::Cell::numberCell(value));
            else
                missing(at);
            return;
        }
        switch (u8(6)) {
        case 0:
            pending_ = at;
            break;
        case 1:
            setResult(at, *boolOrError(u8(8), false));
            break;
        case 2:
            if (const std::optional<sheet::Cell> error = boolOrError(u8(8), true))
                setResult(at, *error);
            else
                missing(at);
            break;
        case 3:
            setResult(at, {});
            break;
        default:
            missing(at);
            break;
        }
    }

    // The text result: its length in characters, then (in the newer format) whether they take two
    // bytes each, then the characters, as far as the record holds them.
    void stringResult(qsizetype size) {
        const std::pair<int, int> at = *std::exchange(pending_, std::nullopt);
        if (size < 2) {
            missing(at);
            return;
        }
        const quint16 length = u16(0);
        if (version_ == 5) {
            if (2 + qsizetype(length) > size)
                missing(at);
            else
                setResult(at, textCell(narrowText(2, length)));
            return;
        }
        if (length == 0) {
            setResult(at, {});
            return;
        }
        if (size < 3) {
            missing(at);
            return;
        }
        text_.clear();
        textCell_ = at;
        textLength_ = length;
        continuing_ = true;
        appendCharacters(2, size);
    }

    // A continuation starts again with the flag of its characters' width.
    void continueText(qsizetype size) {
        if (size < 1) {
            finishText();
            return;
        }
        appendCharacters(0, size);
    }

    void appendCharacters(qsizetype flagAt, qsizetype size) {
        const bool wide = u8(flagAt) & 0x01;
        const qsizetype available = (size - flagAt - 1) / (wide ? 2 : 1);
        const qsizetype take = std::min<qsizetype>(available, textLength_ - text_.size());
        for (qsizetype i = 0; i < take; ++i)
            text_ += QChar(wide ? u16(flagAt + 1 + 2 * i) : u8(flagAt + 1 + i));
        if (text_.size() >= textLength_)
            finishText();
    }

    // A text cut short by the end of its records is no result the file vouches for.
    void finishText() {
        continuing_ = false;
        if (text_.size() == textLength_)
            setResult(textCell_, textCell(text_));
        else
            missing(textCell_);
        text_.clear();
    }

    static sheet::Cell textCell(const QString& text) { return text.isEmpty() ? sheet::Cell{} : sheet::Cell::textCell(text); }

    RecordChecker walker_;
    int sheetIndex_;
    QString sheetName_;
    const std::set<std::pair<int, int>>& numbersOf_;
    int version_ = 0;
    quint16 codePage_ = 0;
    qint64 sheets_ = 0; // sheet records seen
    std::optional<qint64> startByName_;
    std::optional<qint64> startByIndex_;
    StoredWorksheetValues values_;
    std::optional<std::pair<int, int>> pending_; // a formula whose text result comes next
    // A text result being read across records.
    bool continuing_ = false;
    std::pair<int, int> textCell_;
    qsizetype textLength_ = 0;
    QString text_;
};

} // namespace

bool isPasswordProtectedWorkbookStream(const WorkbookStream& stream) {
    RecordChecker walker(stream);
    bool encrypted = false;
    bool inWorkbook = true;
    walker.visitRecords([&](quint16 type, qsizetype) -> std::optional<Fault> {
        // The workbook's own records run from its first BOF to the first EOF.
        if (type == 0x002F && inWorkbook) // FILEPASS
            encrypted = true;
        else if (type == 0x000A)
            inWorkbook = false;
        return std::nullopt;
    });
    return encrypted;
}

StoredWorksheetValues storedWorksheetValues(const WorkbookStream& stream, int sheetIndex, const QString& sheetName,
                                            const std::set<std::pair<int, int>>& numbersOf) {
    return StoredValuesReader(stream, sheetIndex, sheetName, numbersOf).read();
}

bool isReadableWorkbookStream(const WorkbookStream& stream, QString* fault) {
    const std::optional<Fault> found = RecordChecker(stream).check();
    if (found && fault)
        *fault = QStringLiteral("工作簿已损坏（%1）。").arg(found->what);
    return !found;
}

} // namespace qm
