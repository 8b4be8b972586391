#include "workbooks/workbook_records.h"

#include "saves/file_limits.h"
#include "workbooks/read_progress.h"
#include "workbooks/spreadsheet_package.h"
#include "workbooks/workbook_encryption.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace qm::biff {

namespace {

using sheet::Cell;
using sheet::FormulaResult;

enum RecordType : quint16 {
    Blank2 = 0x0001,
    Integer2 = 0x0002,
    Number2 = 0x0003,
    Label2 = 0x0004,
    BoolErr2 = 0x0005,
    Formula = 0x0006, // BIFF2, BIFF5 and BIFF8
    String2 = 0x0007,
    Bof2 = 0x0009,
    Eof = 0x000A,
    FilePass = 0x002F,
    Continue = 0x003C,
    CodePage = 0x0042,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    RString = 0x00D6,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    Formula3 = 0x0206,
    String = 0x0207,
    Bof3 = 0x0209,
    Array = 0x0221,
    Table = 0x0236,
    Rk = 0x027E,
    Formula4 = 0x0406,
    Bof4 = 0x0409,
    SharedFormula = 0x04BC,
    Bof = 0x0809, // BIFF5 and BIFF8
};

} // namespace

QString damagedWorkbook(const QString& what) {
    return QStringLiteral("工作簿已损坏（%1）。").arg(what);
}

namespace {

// A record as the messages name it: its name in the format's documentation, where one is known, and its
// type in hexadecimal.
QString recordName(quint16 type) {
    const char* name = nullptr;
    switch (type) {
    case Blank2: case Blank: name = "BLANK"; break;
    case Integer2: name = "INTEGER"; break;
    case Number2: case Number: name = "NUMBER"; break;
    case Label2: case Label: name = "LABEL"; break;
    case BoolErr2: case BoolErr: name = "BOOLERR"; break;
    case Formula: case Formula3: case Formula4: name = "FORMULA"; break;
    case String2: case String: name = "STRING"; break;
    case Bof2: case Bof3: case Bof4: case Bof: name = "BOF"; break;
    case Eof: name = "EOF"; break;
    case FilePass: name = "FILEPASS"; break;
    case Continue: name = "CONTINUE"; break;
    case CodePage: name = "CODEPAGE"; break;
    case BoundSheet: name = "SHEET"; break;
    case MulRk: name = "MULRK"; break;
    case MulBlank: name = "MULBLANK"; break;
    case RString: name = "RSTRING"; break;
    case Sst: name = "SST"; break;
    case LabelSst: name = "LABELSST"; break;
    case Array: name = "ARRAY"; break;
    case Table: name = "TABLE"; break;
    case Rk: name = "RK"; break;
    case SharedFormula: name = "SHAREDFMLA"; break;
    default: break;
    }
    const QString hex = QStringLiteral("0x") + QString::number(type, 16).toUpper().rightJustified(4, u'0');
    // A Latin name stands apart from the Chinese before it by a space.
    return name ? QStringLiteral(" %1 记录（%2）").arg(QLatin1String(name), hex) : QStringLiteral("记录（类型 %1）").arg(hex);
}

} // namespace

QString recordAt(quint16 type, qsizetype offset) {
    return QStringLiteral("第 %1 字节处的%2").arg(offset).arg(recordName(type));
}

namespace {

// A record at `offset` that the end of the stream cuts off: its header, or its data.
QString cutRecord(const QByteArray& stream, qsizetype offset) {
    if (offset + 4 > stream.size())
        return damagedWorkbook(QStringLiteral("第 %1 字节处的记录头超出工作簿数据流的末尾").arg(offset));
    return damagedWorkbook(recordAt(qFromLittleEndian<quint16>(stream.constData() + offset), offset) +
                           QStringLiteral("超出工作簿数据流的末尾"));
}

// The records of a workbook stream one after the other, and the data of one record read as one run of
// bytes with the continuation records that follow it; no read goes past the last of them. In an
// encrypted stream, the bytes read are decrypted as they are read.
class Records {
public:
    enum class Step { Record, End, Cut };

    explicit Records(const QByteArray& stream, const StreamCipher* cipher = nullptr) : s_(stream), cipher_(cipher) {}

    // Moves to the record that starts at `offset`: the end of the stream there, or a record cut off by it.
    Step seek(qsizetype offset) {
        offset_ = offset;
        if (offset >= s_.size())
            return Step::End;
        if (offset + 4 > s_.size() || offset + 4 + header(offset + 2) > s_.size())
            return Step::Cut;
        type_ = header(offset);
        size_ = header(offset + 2);
        enter(offset, type_);
        return Step::Record;
    }

    // Moves past this record and its continuations.
    Step next() {
        qsizetype at = end_;
        while (at + 4 <= s_.size() && header(at) == Continue && at + 4 + header(at + 2) <= s_.size())
            at += 4 + header(at + 2);
        return seek(at);
    }

    quint16 type() const { return type_; }
    // Where the record starts (or where the stream ends, or the record cut off by its end).
    qsizetype offset() const { return offset_; }
    // The size of the record itself, its continuations left out.
    qsizetype size() const { return size_; }

    // Whether every byte of the record and its continuations has been read.
    bool atEnd() {
        while (pos_ == end_) {
            if (!nextFragment())
                return true;
        }
        return false;
    }

    bool skip(quint64 n) { return read(nullptr, n); }
    std::optional<quint8> u8() { return value<quint8>(); }
    std::optional<quint16> u16() { return value<quint16>(); }
    std::optional<quint32> u32() { return value<quint32>(); }
    std::optional<double> f64() { return value<double>(); }

    // As many bytes as `out` holds.
    template <std::size_t N>
    bool bytes(char (&out)[N]) {
        return read(out, N);
    }

    // `count` bytes as they stand.
    std::optional<QByteArray> bytes(qsizetype count) {
        QByteArray out(count, Qt::Uninitialized);
        if (!read(out.data(), quint64(count)))
            return std::nullopt;
        return out;
    }

    // `count` characters of a BIFF8 text, two bytes each or one (the low byte, the high one being 0)
    // as `wide` says; where they go on in a continuation, it starts with a byte whose lowest bit gives
    // their width from there on. Appended to `out` unless that is null; false when they run past the
    // record's last continuation.
    bool characters(quint32 count, bool wide, QString* out) {
        if (out)
            out->reserve(out->size() + qsizetype(count));
        while (count > 0) {
            if (pos_ == end_) {
                if (!nextFragment() || pos_ == end_)
                    return false;
                char flags = 0;
                copy(&flags, 1);
                ++pos_;
                wide = quint8(flags) & 0x01;
            }
            const qsizetype unit = wide ? 2 : 1;
            const qsizetype take = std::min<qsizetype>(count, (end_ - pos_) / unit);
            if (take == 0)
                return false; // a character of two bytes cut in half
            if (out) {
                // Straight into the text's room, reserved above.
                const char* data = plain(take * unit);
                if (wide) {
                    const qsizetype before = out->size();
                    out->resize(before + take);
                    qFromLittleEndian<quint16>(data, take, out->data() + before);
                } else {
                    out->append(QLatin1StringView(data, take));
                }
            }
            pos_ += take * unit;
            count -= quint32(take);
        }
        return true;
    }

    // Whether what is left of the record (no continuation following it) is a text of `count` characters
    // in Excel 97's form, where one of one byte a character would leave bytes over: an option byte that
    // gives one byte or two a character, then the characters, and nothing after them.
    bool holdsExcel97Text(quint32 count) const {
        const qsizetype left = end_ - pos_;
        if (left == 0 || left == qsizetype(count) || (end_ + 4 <= s_.size() && header(end_) == Continue))
            return false;
        char flags = 0;
        copy(&flags, 1);
        return (quint8(flags) & ~0x01) == 0 && left == 1 + qsizetype(count) * ((flags & 0x01) ? 2 : 1);
    }

    // Up to `count` bytes, as many as the record and its continuations hold.
    QByteArray bytesUpTo(qsizetype count) {
        QByteArray out;
        while (out.size() < count && !atEnd()) {
            const qsizetype before = out.size();
            const qsizetype take = std::min(count - before, end_ - pos_);
            out.resize(before + take);
            copy(out.data() + before, take);
            pos_ += take;
        }
        return out;
    }

    // A BIFF8 text whose count of characters has been read: its option flags, the counts of its
    // formatting runs and extra data where the flags announce them, its characters, then the runs and
    // the extra data, skipped.
    bool unicodeText(quint32 count, QString* out) {
        const std::optional<quint8> flags = u8();
        if (!flags)
            return false;
        std::optional<quint16> runs = quint16(0);
        std::optional<quint32> extra = quint32(0);
        if (*flags & 0x08)
            runs = u16();
        if (runs && (*flags & 0x04))
            extra = u32();
        return runs && extra && characters(count, *flags & 0x01, out) && skip(quint64(*runs) * 4 + *extra);
    }

private:
    quint16 header(qsizetype at) const { return qFromLittleEndian<quint16>(s_.constData() + at); }

    // Reading goes on in the continuation that follows, if one does.
    bool nextFragment() {
        if (end_ + 4 > s_.size() || header(end_) != Continue || end_ + 4 + header(end_ + 2) > s_.size())
            return false;
        enter(end_, Continue);
        return true;
    }

    // Reading starts in the record or continuation whose header stands at `at`: at its data, of which
    // an encrypted stream leaves the first `clear_` bytes in clear, or all where it stands before the
    // encrypted records.
    void enter(qsizetype at, quint16 type) {
        pos_ = at + 4;
        end_ = pos_ + header(at + 2);
        const bool encrypted = cipher_ && at >= cipher_->start();
        clear_ = encrypted ? pos_ + StreamCipher::clearBytes(type, end_ - pos_) : end_;
    }

    // `n` bytes from the reading position, inside the record or continuation read, as they are in clear.
    void copy(char* out, qsizetype n) const {
        std::memcpy(out, s_.constData() + pos_, size_t(n));
        if (pos_ + n > clear_) {
            const qsizetype from = std::max(pos_, clear_);
            cipher_->decrypt(from, out + (from - pos_), pos_ + n - from);
        }
    }

    // The same where they are read in place: in the stream, or decrypted beside it.
    const char* plain(qsizetype n) {
        if (pos_ + n <= clear_)
            return s_.constData() + pos_;
        decrypted_.resize(n);
        copy(decrypted_.data(), n);
        return decrypted_.constData();
    }

    bool read(char* out, quint64 n) {
        while (n > 0) {
            if (pos_ == end_ && !nextFragment())
                return false;
            const qsizetype take = qsizetype(std::min<quint64>(n, quint64(end_ - pos_)));
            if (out) {
                copy(out, take);
                out += take;
            }
            pos_ += take;
            n -= quint64(take);
        }
        return true;
    }

    template <typename T>
    std::optional<T> value() {
        char data[sizeof(T)];
        if (!read(data, sizeof(T)))
            return std::nullopt;
        return qFromLittleEndian<T>(data);
    }

    const QByteArray& s_;
    const StreamCipher* cipher_;
    quint16 type_ = 0;
    qsizetype offset_ = 0;
    qsizetype size_ = 0;
    qsizetype pos_ = 0;   // the reading position, inside the record or one of its continuations
    qsizetype end_ = 0;   // the end of the record or continuation read
    qsizetype clear_ = 0; // where its bytes in clear end
    QByteArray decrypted_;
};

bool isBof(quint16 type) {
    return type == Bof || type == Bof2 || type == Bof3 || type == Bof4;
}

// "第 0 字节处的 BOF 记录（0x0809）给出的版本 0x0000 是 Excel 5 或 95 的": the version a BIFF5 workbook's BOF record gives, for the messages.
QString biff5Version(quint16 versionField) {
    return recordAt(Bof, 0) + QStringLiteral("给出的版本 0x%1 是 Excel 5 或 95 的")
                                  .arg(QString::number(versionField, 16).toUpper().rightJustified(4, u'0'));
}

// The name of the encoding of a Windows code page: 936 is GBK, which GB18030 extends; 1252 for the
// ASCII and Unicode code pages (the latter says nothing of texts of one byte a character) and for any
// this system does not know.
QByteArray encodingName(quint16 codePage) {
    switch (codePage) {
    case 936: return "GB18030";
    case 932: return "Shift_JIS";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 10000:
    case 32768: return "macintosh";
    default: break;
    }
    if (codePage >= 437 && codePage <= 869)
        return "IBM" + QByteArray::number(codePage);
    if (codePage >= 874 && codePage <= 1258 && codePage != 1200)
        return "windows-" + QByteArray::number(codePage);
    return "windows-1252";
}

// Texts of one byte a character (before BIFF8) in the workbook's code page.
QString codePageText(const QByteArray& bytes, quint16 codePage) {
    QStringDecoder decoder(encodingName(codePage).constData());
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252");
    return decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
}

// A text of one byte a character whose count has been read, in the code page.
std::optional<QString> narrowText(Records& r, qsizetype count, quint16 codePage) {
    const std::optional<QByteArray> bytes = r.bytes(count);
    return bytes ? std::optional<QString>(codePageText(*bytes, codePage)) : std::nullopt;
}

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

Cell textCell(const QString& text) {
    return text.isEmpty() ? Cell{} : Cell::textCell(text);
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
        Records r(stream_, cipher_);
        int depth = 0;
        Records::Step step = r.seek(offset);
        for (; step == Records::Step::Record; step = r.next()) {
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
        if (step == Records::Step::Cut)
            return cutRecord(stream_, r.offset());
        if (pending_)
            missing(std::exchange(pending_, std::nullopt)->at);
        return std::nullopt;
    }

    std::optional<QString> record(Records& r) {
        const quint16 type = r.type();
        // A text result follows its formula in a record of its own, after the shared formula, array or
        // table the formula belongs to.
        // Excel 2's record numbers, which writers of Excel 3 and 4 files use too (as the spreadsheet
        // programs read them).
        const bool biff2Records = version() <= Version::Biff4;
        if (pending_) {
            if (type == String || (type == String2 && biff2Records))
                return stringResult(r, type == String2 ? 1 : version() == Version::Biff8 ? 0 : 2);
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

    QString damaged(const QString& what) const { return QStringLiteral("工作表“%1”已损坏（%2）。").arg(name_, what); }
    static QString cellName(const At& at) { return sheet::detail::cellReference(at.first, at.second); }
    QString incomplete(const At& at) const { return damaged(QStringLiteral("单元格%1的记录不完整").arg(cellName(at))); }

    bool isWanted(const At& at) const {
        return at.first >= wanted_.firstRow && at.first <= wanted_.lastRow && at.second >= wanted_.firstColumn &&
               at.second <= wanted_.lastColumn;
    }

    // A cell record's row and column, then its format (`attributes` bytes); nothing for a cell outside
    // the range asked for, a fault for a record too short to say where its cell is.
    std::optional<At> cell(Records& r, int attributes, std::optional<QString>* fault) {
        const std::optional<quint16> row = r.u16();
        const std::optional<quint16> column = r.u16();
        if (!row || !column) {
            *fault = damaged(recordAt(r.type(), r.offset()) + QStringLiteral("过短，没有单元格的位置"));
            return std::nullopt;
        }
        const At at{int(*row) + 1, int(*column) + 1};
        if (!isWanted(at))
            return std::nullopt;
        if (!r.skip(quint64(attributes))) {
            *fault = incomplete(at);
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
    std::optional<QString> blank(Records& r, int attributes) {
        std::optional<QString> fault;
        cell(r, attributes, &fault);
        return fault;
    }

    // A cell of one number, which `value` reads after the cell's place and format.
    template <typename Value>
    std::optional<QString> number(Records& r, int attributes, Value value) {
        std::optional<QString> fault;
        const std::optional<At> at = cell(r, attributes, &fault);
        if (!at)
            return fault;
        const std::optional<double> read = value(r);
        return read ? keepNumber(*at, *read) : incomplete(*at);
    }

    static std::optional<double> ieee(Records& r) { return r.f64(); }
    static std::optional<double> integer(Records& r) {
        const std::optional<quint16> value = r.u16();
        return value ? std::optional<double>(*value) : std::nullopt;
    }
    static std::optional<double> rk(Records& r) {
        const std::optional<quint32> value = r.u32();
        return value ? std::optional<double>(rkValue(*value)) : std::nullopt;
    }

    // Row and first column, then a format and a number for each column, then the last column.
    std::optional<QString> mulRk(Records& r) {
        const std::optional<quint16> row = r.u16();
        const std::optional<quint16> first = r.u16();
        if (!row || !first)
            return damaged(recordAt(r.type(), r.offset()) + QStringLiteral("过短，没有单元格的位置"));
        const qsizetype count = (r.size() - 6) / 6;
        for (qsizetype i = 0; i < count; ++i) {
            const At at{int(*row) + 1, int(*first) + 1 + int(i)};
            r.skip(2);
            const std::optional<quint32> value = r.u32();
            if (!value)
                return incomplete(at);
            if (isWanted(at))
                if (auto fault = keepNumber(at, rkValue(*value)))
                    return fault;
        }
        return std::nullopt;
    }

    // Row and first column, then a format for each column, then the last column: blank cells, which
    // format their cells only.
    std::optional<QString> mulBlank(Records& r) {
        const std::optional<quint16> row = r.u16();
        const std::optional<quint16> first = r.u16();
        if (!row || !first)
            return damaged(recordAt(r.type(), r.offset()) + QStringLiteral("过短，没有单元格的位置"));
        return std::nullopt;
    }

    // A text of its own: its count of characters in `countBytes` bytes (none: a BIFF8 text with its
    // count in two), then the characters.
    std::optional<QString> label(Records& r, int attributes, int countBytes) {
        std::optional<QString> fault;
        const std::optional<At> at = cell(r, attributes, &fault);
        if (!at)
            return fault;
        Unread why = Unread::PastRecords;
        const std::optional<QString> text = cellText(r, countBytes, &why);
        if (!text)
            return unreadText(*at, why, r);
        return keep(*at, {textCell(*text), {}});
    }

    // Why a cell's text is not read: running past its records, longer than a cell holds, or in Excel 97's
    // form in a workbook whose BOF gives Excel 5 or 95, which it would be read as something else in (the
    // record `r`'s).
    enum class Unread { PastRecords, TooLong, Excel97Form };
    QString unreadText(const At& at, Unread why, const Records& r) const {
        switch (why) {
        case Unread::TooLong:
            return sheet::detail::textTooLong(name_, cellName(at));
        case Unread::Excel97Form:
            return damagedWorkbook(biff5Version(globals_.versionField) + QStringLiteral("，而") + recordAt(r.type(), r.offset()) +
                                   QStringLiteral("中单元格%1的文字是 Excel 97 至 2003 的格式").arg(cellName(at)));
        case Unread::PastRecords:
            break;
        }
        return damaged(QStringLiteral("单元格%1的文字超出其记录").arg(cellName(at)));
    }

    // A cell's text: one byte a character in the code page, its count in one byte or two; or, for
    // BIFF8 (`countBytes` 0), a text of its own form with its count in two bytes. Nothing when it cannot
    // be read, `why` then saying why (the characters of a BIFF8 text longer than a cell holds are not
    // read).
    std::optional<QString> cellText(Records& r, int countBytes, Unread* why) {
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
            text = narrowText(r, qsizetype(*count), codePage_);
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

    std::optional<QString> labelSst(Records& r) {
        std::optional<QString> fault;
        const std::optional<At> at = cell(r, 2, &fault);
        if (!at)
            return fault;
        const std::optional<quint32> index = r.u32();
        return index ? keep(*at, {{}, *index}) : incomplete(*at);
    }

    std::optional<QString> boolOrError(Records& r, int attributes) {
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
    std::optional<QString> formula(Records& r, bool biff2) {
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

    // The text result of the formula before it: its count of characters in `countBytes` bytes (none: a
    // BIFF8 text with its count in two), then the characters.
    std::optional<QString> stringResult(Records& r, int countBytes) {
        const Pending pending = *std::exchange(pending_, std::nullopt);
        Unread why = Unread::PastRecords;
        const std::optional<QString> text = cellText(r, countBytes, &why);
        if (!text)
            return unreadText(pending.at, why, r);
        return keep(pending.at, {textCell(*text), {}}, pending.result);
    }

    void missing(const At& at) { formulas_[at] = FormulaResult::Missing; }

    // The texts of the cells that take theirs from the shared-strings table. The table is read as far as
    // the last text a cell uses, and refused where it is damaged before that text's end; what comes
    // after it, as a table no cell uses, is not looked at (the spreadsheet programs read the cells of a
    // workbook whose table is cut short after them).
    std::optional<QString> sharedTexts() {
        std::set<quint32> used;
        for (const auto& [at, kept] : kept_)
            if (kept.sharedText)
                used.insert(*kept.sharedText);
        std::map<quint32, QString> texts;
        std::set<quint32> tooLong;
        if (globals_.sharedStrings && !used.empty()) {
            if (auto fault = readSharedStrings(*globals_.sharedStrings, used, &texts, &tooLong))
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
            it->second.cell = textCell(text->second);
        }
        return std::nullopt;
    }

    // The shared-strings table: its count of texts, then each text, going on through its continuations,
    // as far as the last of the texts `used`; a table that ends before that count is read as far as it
    // goes. The texts used are kept (those longer than a cell holds only told in `tooLong`); the others
    // are passed over. Why the table cannot be read, where it cannot.
    std::optional<QString> readSharedStrings(qsizetype offset, const std::set<quint32>& used,
                                             std::map<quint32, QString>* texts, std::set<quint32>* tooLong) {
        Records r(stream_, cipher_);
        const QString table = recordAt(Sst, offset);
        if (r.seek(offset) != Records::Step::Record || !r.skip(4))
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

std::optional<StreamStart> streamStart(const QByteArray& stream) {
    Records r(stream);
    if (r.seek(0) != Records::Step::Record || !isBof(r.type()))
        return std::nullopt;
    const std::optional<quint16> version = r.u16();
    const std::optional<quint16> kind = r.u16();
    if (!version || !kind)
        return std::nullopt;
    switch (r.type()) {
    case Bof2: return StreamStart{Version::Biff2, *kind, *version};
    case Bof3: return StreamStart{Version::Biff3, *kind, *version};
    case Bof4: return StreamStart{Version::Biff4, *kind, *version};
    default: break;
    }
    // The record number says BIFF5 or BIFF8; the version field tells them apart (0x0600 is BIFF8, a BIFF5
    // writer gives 0x0500 or another value below it, as LibreOffice reads them).
    return StreamStart{*version >= 0x0600 ? Version::Biff8 : Version::Biff5, *kind, *version};
}

namespace {

constexpr quint16 kChartSubstream = 0x0020;
constexpr quint16 kModuleSubstream = 0x0006;

// Whether a sheet whose substream opens with a BOF of this kind holds cells, read as a worksheet's:
// all but a chart, a VB module and the workbook's globals, as LibreOffice reads them (a macro sheet's
// cells, and those of a kind the format does not know, which the spreadsheet program takes for a
// worksheet).
bool holdsCells(quint16 kind) {
    return kind != kChartSubstream && kind != kModuleSubstream && kind != kGlobalsSubstream;
}

// The kind of substream that the BOF at `offset` opens; nothing where no BOF stands there.
std::optional<quint16> substreamAt(const QByteArray& stream, qsizetype offset, const StreamCipher* cipher) {
    Records at(stream, cipher);
    if (at.seek(offset) != Records::Step::Record || at.type() != Bof || !at.skip(2))
        return std::nullopt;
    return at.u16();
}

// What a sheet that holds no cells is, for the messages, by the kind of its substream: a chart or a VB
// module.
QString kindWithoutCells(quint16 substream) {
    return substream == kModuleSubstream ? QStringLiteral("VB 模块") : QStringLiteral("图表");
}

// The substreams after the globals, each a BOF at the top level (those inside them, a chart's, left
// out) with the kind of substream it opens, in the order they come.
std::vector<std::pair<qsizetype, quint16>> substreams(const QByteArray& stream, qsizetype from, const StreamCipher* cipher) {
    std::vector<std::pair<qsizetype, quint16>> found;
    Records r(stream, cipher);
    int depth = 0;
    for (Records::Step step = r.seek(from); step == Records::Step::Record; step = r.next()) {
        if (isBof(r.type())) {
            if (depth++ == 0) {
                r.skip(2);
                found.emplace_back(r.offset(), r.u16().value_or(0));
            }
        } else if (r.type() == Eof && depth > 0) {
            --depth;
        }
    }
    return found;
}

} // namespace

std::optional<Globals> readGlobals(const QByteArray& stream, QString* fault, const StreamCipher* cipher) {
    const std::optional<StreamStart> start = streamStart(stream);
    if (!start) {
        const quint16 first = stream.size() >= 4 ? qFromLittleEndian<quint16>(stream.constData()) : 0;
        if (stream.size() >= 4 && isBof(first))
            *fault = Records(stream).seek(0) == Records::Step::Cut
                         ? cutRecord(stream, 0)
                         : damagedWorkbook(recordAt(first, 0) + QStringLiteral("过短，没有版本和子数据流的类型"));
        else
            *fault = damagedWorkbook(QStringLiteral("工作簿数据流不以 BOF 记录开头，开头是%1")
                                         .arg(stream.size() >= 4 ? recordAt(first, 0) : QStringLiteral("不足一个记录头的字节")));
        return std::nullopt;
    }
    Globals globals;
    globals.version = start->version;
    globals.versionField = start->versionField;
    const bool oneSheet = start->version <= Version::Biff4;
    if (oneSheet)
        globals.sheets.push_back({QString(), 0, {}, {}});
    // A listed sheet: where its records start, whether it is a worksheet, its name as stored, and where
    // its SHEET record stands.
    struct Listed {
        std::optional<quint32> offset; // none where the record is too short to give it
        quint8 kind;
        QByteArray narrowName;
        QString name;
        qsizetype record;
    };
    std::vector<Listed> listed;
    Records r(stream, cipher);
    r.seek(0); // the BOF read above
    Records::Step step = r.next();
    for (; step == Records::Step::Record && r.type() != Eof && !isBof(r.type()); step = r.next()) {
        switch (r.type()) {
        case FilePass:
            if (cipher)
                break;
            globals.filePass = r.offset();
            return globals;
        case CodePage:
            if (const std::optional<quint16> page = r.u16())
                globals.codePage = *page;
            break;
        case Sst:
            if (!globals.sharedStrings)
                globals.sharedStrings = r.offset();
            break;
        case BoundSheet: {
            if (oneSheet)
                break;
            if (listed.size() == std::size_t(kMaxWorksheets)) {
                *fault = sheet::detail::tooManyWorksheets();
                return std::nullopt;
            }
            // Where its BOF is, its visibility and kind, its name: a count of characters in a byte, then
            // the characters (BIFF8: after their option flags, read as the spreadsheet programs read them).
            // A record cut short gives what it holds, as LibreOffice reads it: its name as far as it goes,
            // a kind it does not hold 0, and where its sheet starts only where it holds those four bytes.
            Listed sheet{};
            sheet.record = r.offset();
            sheet.offset = r.u32();
            r.skip(1); // visibility
            sheet.kind = r.u8().value_or(0);
            const quint8 length = r.u8().value_or(0);
            if (globals.version == Version::Biff5 && r.holdsExcel97Text(length)) {
                *fault = damagedWorkbook(biff5Version(globals.versionField) + QStringLiteral("，而") +
                                         recordAt(BoundSheet, r.offset()) + QStringLiteral("中工作表的名称是 Excel 97 至 2003 的格式"));
                return std::nullopt;
            }
            if (globals.version == Version::Biff8)
                r.unicodeText(length, &sheet.name);
            else
                sheet.narrowName = r.bytesUpTo(length);
            listed.push_back(std::move(sheet));
            break;
        }
        default:
            break;
        }
    }
    if (step == Records::Step::Cut) {
        *fault = cutRecord(stream, r.offset());
        return std::nullopt;
    }
    // Where the globals end: no sheet's records start before.
    const qsizetype globalsEnd = step == Records::Step::Record ? r.offset() : stream.size();
    // A sheet's records are where its SHEET record says, at a BOF that no other SHEET record gives too
    // (of two records giving one place, neither can be told to be right). Where they are not, the
    // spreadsheet programs take the substreams in the order they come, one for each SHEET record: so
    // are they taken here, as long as that pairing leaves no doubt (as many substreams as SHEET
    // records). What a sheet is, the programs take from its substream's BOF, whatever kind its SHEET
    // record gives: a sheet listed as a chart or a module whose substream holds cells is read as a
    // worksheet, and one listed as a worksheet whose BOF gives a chart is a chart.
    std::map<quint32, int> claims;
    for (const Listed& sheet : listed)
        if (sheet.offset)
            ++claims[*sheet.offset];
    std::optional<std::vector<std::pair<qsizetype, quint16>>> inOrder;
    auto pairedInOrder = [&]() -> const std::vector<std::pair<qsizetype, quint16>>& {
        if (!inOrder)
            inOrder = substreams(stream, globalsEnd, cipher);
        return *inOrder;
    };
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const Listed& sheet = listed[i];
        SheetEntry entry{globals.version == Version::Biff8 ? sheet.name : codePageText(sheet.narrowName, globals.codePage),
                         qsizetype(sheet.offset.value_or(0)), {}, {}};
        if (!sheet.offset) {
            // LibreOffice shows such a sheet without cells: none of another is read in its place.
            entry.fault = recordAt(BoundSheet, sheet.record) + QStringLiteral("过短，没有给出其工作表的开头");
            globals.sheets.push_back(std::move(entry));
            continue;
        }
        const quint32 offset = *sheet.offset;
        const std::optional<quint16> there = claims[offset] == 1 && qsizetype(offset) >= globalsEnd
                                                 ? substreamAt(stream, entry.offset, cipher)
                                                 : std::nullopt;
        // A BOF there (but the globals' own kind, which opens no sheet) says what the sheet is.
        if (there && *there != kGlobalsSubstream) {
            if (!holdsCells(*there))
                entry.otherKind = kindWithoutCells(*there);
            globals.sheets.push_back(std::move(entry));
            continue;
        }
        const std::pair<qsizetype, quint16>* paired = pairedInOrder().size() == listed.size() ? &(*inOrder)[i] : nullptr;
        if (paired && holdsCells(paired->second)) {
            entry.offset = paired->first;
        } else if (sheet.kind == 2 || sheet.kind == 6) {
            // Listed as a chart or a module, its records not found or none of cells.
            const quint16 listedKind = sheet.kind == 2 ? kChartSubstream : kModuleSubstream;
            entry.otherKind = kindWithoutCells(paired && !holdsCells(paired->second) && paired->second != kGlobalsSubstream
                                                   ? paired->second
                                                   : listedKind);
        } else {
            const QString where = recordAt(BoundSheet, sheet.record) + QStringLiteral("所指的第 %1 字节处").arg(offset) +
                                  (claims[offset] > 1 ? QStringLiteral("也是另一个 SHEET 记录所指之处")
                                                      : QStringLiteral("不是工作表的开头"));
            if (!paired)
                entry.fault = where + QStringLiteral("，而工作簿的 %1 个 SHEET 记录与其后的 %2 个子数据流无法一一对应")
                                          .arg(listed.size()).arg(inOrder->size());
            else
                entry.fault = where + QStringLiteral("，按顺序与之对应的第 %1 字节处的子数据流也不是工作表").arg(paired->first);
        }
        globals.sheets.push_back(std::move(entry));
    }
    return globals;
}

bool readWorksheetCells(const QByteArray& stream, const Globals& globals, std::size_t sheetIndex,
                        const sheet::CellRange& wanted, sheet::Worksheet* sheet, QString* fault, const StreamCipher* cipher) {
    WorksheetReader reader(stream, cipher, globals, sheet->name, wanted);
    const std::optional<QString> found = reader.read(globals.sheets.at(sheetIndex).offset, sheet);
    if (found)
        *fault = *found;
    return !found;
}

} // namespace qm::biff
