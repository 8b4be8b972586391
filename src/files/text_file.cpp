#include "files/text_file.h"

#include "files/file_checks.h"
#include "files/file_replacement.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qm {

QString decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.sliced(2));
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.sliced(bom.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb18030("GB18030");
    if (!gb18030.isValid()) // a Qt without the codec: keep what UTF-8 could read
        return text;
    return gb18030.decode(bytes);
}

QByteArray encodeGb18030(const QString& text)
{
    QStringEncoder gb18030("GB18030");
    return gb18030.encode(text);
}

namespace {

// Whether every surrogate of the text stands in a pair, as UTF-16 encodes a character beyond U+FFFF.
bool surrogatesPaired(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> readTextFile(const QString& path, QString* error)
{
    const std::optional<QByteArray> bytes = readRegularFile(path, kMaxTextFileBytes, error);
    if (!bytes)
        return std::nullopt;
    auto refuse = [error](const QString& why) -> std::optional<QString> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const bool utf16 = bytes->startsWith("\xFF\xFE") || bytes->startsWith("\xFE\xFF");
    // Text without a UTF-16 mark holds no NUL: such a file is a binary, or UTF-16 that cannot be told apart.
    if (!utf16 && bytes->contains('\0'))
        return refuse(QStringLiteral("文件含有空字符，不是可以读取的文本文件。"));
    QString text = decodeText(*bytes);
    // UTF-16 comes in pairs of bytes, and a character beyond U+FFFF in a pair of surrogates: a byte
    // left over, or half a pair, is a file cut short or damaged.
    if (utf16 && (bytes->size() % 2 != 0 || !surrogatesPaired(text)))
        return refuse(QStringLiteral("文件已损坏（UTF-16 文字中有不完整的字符）。"));
    return text;
}

bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    FileReplacement file(path);
    return file.open(error) && file.write(bytes, error) && file.commit(error);
}

} // namespace qm
