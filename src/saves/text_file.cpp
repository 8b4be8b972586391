#include "saves/text_file.h"

#include "saves/file_reads.h"
#include "saves/file_replacement.h"
#include "saves/save_reasons.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qm {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool isUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
}

// The bytes after the byte-order mark of an encoding that has one.
QByteArray withoutMark(const QByteArray& bytes, TextEncoding encoding) {
    return bytes.sliced(isUtf16(encoding) ? 2 : encoding == TextEncoding::Utf8WithBom ? kUtf8Bom.size() : 0);
}

// The text of bytes in `encoding`, its byte-order mark left out.
QString decodeAs(const QByteArray& bytes, TextEncoding encoding) {
    const QByteArray text = withoutMark(bytes, encoding);
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE).decode(text);
    case TextEncoding::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE).decode(text);
    case TextEncoding::Utf8WithBom:
    case TextEncoding::Utf8:
        return QString::fromUtf8(text);
    case TextEncoding::Gb18030:
        break;
    }
    return QStringDecoder("GB18030").decode(text);
}

// Whether every surrogate of the text stands in a pair, as UTF-16 encodes a character beyond U+FFFF.
bool surrogatesPaired(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

TextEncoding detectEncoding(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return TextEncoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return TextEncoding::Utf16BE;
    if (bytes.startsWith(kUtf8Bom))
        return TextEncoding::Utf8WithBom;
    // A Qt without the GB18030 codec keeps what UTF-8 can read.
    if (isUtf8(bytes) || !QStringDecoder("GB18030").isValid())
        return TextEncoding::Utf8;
    return TextEncoding::Gb18030;
}

} // namespace

QString decodeText(const QByteArray& bytes) {
    return decodeAs(bytes, detectEncoding(bytes));
}

QByteArray encodeText(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    case TextEncoding::Utf16BE:
        return QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    case TextEncoding::Utf8WithBom:
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Gb18030:
        break;
    }
    return QStringEncoder("GB18030").encode(text);
}

std::optional<TextContent> decodeTextFile(QByteArray bytes, QString* error) {
    const TextEncoding encoding = detectEncoding(bytes);
    const bool utf16 = isUtf16(encoding);
    // Text without a UTF-16 mark holds no NUL: such a file is a binary, or UTF-16 that cannot be told apart.
    if (!utf16 && bytes.contains('\0'))
        return failed(error, QStringLiteral("文件含有空字符，不是可以读取的文本文件。"));
    // A UTF-8 mark followed by other bytes is a file damaged, or another encoding behind a mistaken mark.
    if (encoding == TextEncoding::Utf8WithBom && !isUtf8(withoutMark(bytes, encoding)))
        return failed(error, QStringLiteral("文件已损坏（开头标明为 UTF-8 文字，其后却有不是 UTF-8 的字节）。"));
    QString text = decodeAs(bytes, encoding);
    // A byte left over, or half a pair of surrogates, is UTF-16 cut short or damaged.
    if (utf16 && (bytes.size() % 2 != 0 || !surrogatesPaired(text)))
        return failed(error, QStringLiteral("文件已损坏（UTF-16 文字中有不完整的字符）。"));
    return TextContent{std::move(bytes), encoding, std::move(text)};
}

std::optional<QString> readTextFile(const QString& path, QString* error) {
    std::optional<QByteArray> bytes = readRegularFile(path, kMaxTextFileBytes, error);
    std::optional<TextContent> content = bytes ? decodeTextFile(std::move(*bytes), error) : std::nullopt;
    if (!content)
        return std::nullopt;
    return std::move(content->text);
}

bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error, const LockFileQuestion& ask) {
    FileReplacement file(path, ask);
    return file.open(error) && file.write(bytes, error) && file.commit(error);
}

} // namespace qm
