/*
 * Builds the Chinese sentences a workbook is refused with, and hands them back: failWith and
 * refusePackage return an error code, and refuse returns nullopt for readers giving optionals,
 * each storing the sentence only where a pointer is given. quoted bounds every value a sentence
 * shows.
 */
#include "workbooks/refusals.h"

#include "workbooks/zip_package.h"

namespace qm::sheet::detail {

SheetError failWith(SheetError error, QString* detail, const QString& why) {
    refuse(detail, why);
    return error;
}

std::nullopt_t refuse(QString* fault, const QString& why) {
    if (fault)
        *fault = why;
    return std::nullopt;
}

SheetError refusePackage(const zip::PackageReader& package, QString* detail) {
    return failWith(SheetError::NotAWorkbook, detail, zip::packageRefusal(package));
}

QString quoted(QStringView value, bool marks) {
    constexpr qsizetype kWhole = 64;
    constexpr qsizetype kShown = 32;
    const QString open = marks ? QStringLiteral("“") : QString();
    const QString close = marks ? QStringLiteral("”") : QString();
    // At most 64 characters are shown whole; a longer value shows at most its first 32, then an
    // ellipsis and its full length.
    if (value.size() <= kWhole)
        return open + value.toString() + close;
    // Cut where it cannot be read as another number (not between two characters of a number).
    const auto inNumber = [](QChar c) { return c.isDigit() || QStringView(u".+-eE").contains(c); };
    qsizetype cut = kShown;
    // E.g. a 70-character value whose indexes 28 to 40 are digits: the cut steps back from 32 to
    // 28, ending the shown start before the number.
    while (cut > 0 && inNumber(value[cut - 1]) && inNumber(value[cut]))
        --cut;
    if (cut == 0)
        cut = kShown; // a number too long to quote whole: its length tells that it goes on
    return open + value.left(cut).toString() + QStringLiteral("…") + close +
           QStringLiteral("（共 %1 个字符）").arg(QString::number(value.size()));
}

QString damagedWorkbook(const QString& what) {
    return QStringLiteral("工作簿已损坏（%1）。").arg(what);
}

QString damagedWorksheet(const QString& sheet, const QString& what) {
    return QStringLiteral("工作表%1已损坏（%2）。").arg(quoted(sheet), what);
}

QString tooManyWorksheets() {
    return QStringLiteral("工作簿的工作表过多（超过 %1 个）。").arg(kMaxWorksheets);
}

QString tooManyCells(const QString& sheet) {
    return QStringLiteral("工作表%1的单元格过多（超过 %2 个）。").arg(quoted(sheet), QString::number(kMaxSheetCells));
}

QString textTooLong(const QString& sheet, const QString& cell) {
    return QStringLiteral("工作表%1中单元格%2的文字过长（超过 %3 个字符）。").arg(quoted(sheet), cell, QString::number(kMaxCellTextLength));
}

} // namespace qm::sheet::detail
