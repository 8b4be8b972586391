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
    if (package.refusal() == zip::Refusal::Encrypted)
        return failWith(SheetError::PasswordProtected, detail, {});
    return failWith(SheetError::NotAWorkbook, detail, zip::packageRefusal(package));
}

QString damagedWorkbook(const QString& what) {
    return QStringLiteral("工作簿已损坏（%1）。").arg(what);
}

QString damagedWorksheet(const QString& sheet, const QString& what) {
    return QStringLiteral("工作表“%1”已损坏（%2）。").arg(sheet, what);
}

QString tooManyWorksheets() {
    return QStringLiteral("工作簿的工作表过多（超过 %1 个）。").arg(kMaxWorksheets);
}

QString tooManyCells(const QString& sheet) {
    return QStringLiteral("工作表“%1”的单元格过多（超过 %2 个）。").arg(sheet, QString::number(kMaxSheetCells));
}

QString textTooLong(const QString& sheet, const QString& cell) {
    return QStringLiteral("工作表“%1”中单元格%2的文字过长（超过 %3 个字符）。").arg(sheet, cell, QString::number(kMaxCellTextLength));
}

} // namespace qm::sheet::detail
