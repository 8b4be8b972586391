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

std::optional<QString> readTextFile(const QString& path, QString* error)
{
    const std::optional<QByteArray> bytes = readRegularFile(path, kMaxTextFileBytes, error);
    if (!bytes)
        return std::nullopt;
    // Text without a UTF-16 mark holds no NUL: such a file is a binary, or UTF-16 that cannot be told apart.
    if (!bytes->startsWith("\xFF\xFE") && !bytes->startsWith("\xFE\xFF") && bytes->contains('\0')) {
        if (error)
            *error = QStringLiteral("文件含有空字符，不是可以读取的文本文件。");
        return std::nullopt;
    }
    return decodeText(*bytes);
}

bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    FileReplacement file(path);
    return file.open(error) && file.write(bytes, error) && file.commit(error);
}

} // namespace qm
