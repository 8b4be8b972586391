#pragma once

#include "workbooks/refusals.h"
#include "workbooks/workbook_encryption.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>

// The record stream of a legacy workbook (BIFF, .xls from Excel 2 to 2003): its records, each read within
// bounds with its continuations and decrypted as it is read, the texts they hold, and how messages name them.
namespace qm::biff {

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

inline bool isBof(quint16 type) {
    return type == Bof || type == Bof2 || type == Bof3 || type == Bof4;
}

using sheet::detail::damagedWorkbook;
using sheet::detail::refuse;

// "第 20 字节处的 FILEPASS 记录（0x002F）": a record and where it starts in the workbook stream.
QString recordAt(quint16 type, qsizetype offset);
// The sentence of a record at `offset` that the end of the stream cuts off: its header, or its data.
QString cutRecord(const QByteArray& stream, qsizetype offset);
// Texts of one byte a character (before BIFF8) in the workbook's code page (936 is GBK).
QString codePageText(const QByteArray& bytes, quint16 codePage);

// Why a text in Excel 97's form (`what`, in the record of `type` at `offset`) is refused where the BOF
// record gives Excel 5 or 95 (its version field `versionField`), which would read it as something else.
QString excel97TextInBiff5(quint16 versionField, quint16 type, qsizetype offset, const QString& what);

// The records of a workbook stream one after the other, each record's data read as one run of bytes with
// its continuations and no further, decrypted as they are read in an encrypted stream.
class RecordStream {
public:
    enum class Step { Record, End, Cut };

    explicit RecordStream(const QByteArray& stream, const StreamCipher* cipher = nullptr) : s_(stream), cipher_(cipher) {}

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

    // `count` characters of a BIFF8 text, two bytes each or one as `wide` says (a continuation starts
    // with a byte giving their width from there on), appended to `out` unless it is null; false when
    // they run past the record's last continuation.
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

    // Whether what is left of the record (no continuation following) is exactly a text of `count`
    // characters in Excel 97's form (its option byte, then the characters), which a narrow text is not.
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

    // A text of one byte a character whose count has been read, in the code page.
    std::optional<QString> narrowText(qsizetype count, quint16 codePage) {
        QByteArray text(count, Qt::Uninitialized);
        if (!read(text.data(), quint64(count)))
            return std::nullopt;
        return codePageText(text, codePage);
    }

    // A BIFF8 text whose count of characters has been read: its option flags, the counts of its runs and
    // extra data where the flags announce them, its characters, then the runs and extra data, skipped.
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

    // Reading starts at the data of the record or continuation whose header stands at `at`; `clear_` is
    // where the bytes an encrypted stream leaves in clear end.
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

} // namespace qm::biff
