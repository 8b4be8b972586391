/*
 * Normalises every line-break form to a newline, then expands each one to CR LF before encoding as
 * UTF-8.
 */
#include "shell/report_file.h"

namespace qm {

QByteArray reportFileBytes(const QString& text) {
    QString lines = text;
    // Folding CR LF first keeps it as one break rather than two.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    lines.replace(QChar::LineSeparator, QLatin1Char('\n'));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    lines += QStringLiteral("\r\n");
    return lines.toUtf8();
}

} // namespace qm
