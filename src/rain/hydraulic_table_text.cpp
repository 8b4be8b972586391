/*
 * Turns the rows of the hydraulic table into its two export forms. The text form stacks a title,
 * the design parameters, a three-line heading framed by rules, one fixed-width line per segment
 * and a totals line. The worksheet form puts the same cells into "Sheet1", and its layout formats
 * column A as text.
 */
#include "rain/hydraulic_table_text.h"

#include <QStringList>

namespace qm::rain {

namespace {

// Field widths of the segment lines, column by column; together the width of the rule.
constexpr int kFieldWidths[kHydraulicColumns] = {7, 9, 9, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 8, 8, 9};
// Index of the design flow in a row; the last row's value is reported as the flow of the region.
constexpr int kDesignFlowColumn = 11;

const QString kLineEnd = QStringLiteral("\r\n");

// 3 spaces and 126 dashes make 129 characters, which equals the sum of kFieldWidths, so the rule
// spans a full segment line.
QString rule() {
    return QString(3, QLatin1Char(' ')) + QString(126, QLatin1Char('-'));
}

QString segmentLine(const HydraulicTableRow& row) {
    QString line;
    // Truncation is off, so a field that is too narrow keeps its whole text. For example, "1-2" in
    // a field of width 7 becomes four spaces followed by "1-2".
    for (int col = 0; col < kHydraulicColumns; ++col)
        line += row[col].rightJustified(kFieldWidths[col], QLatin1Char(' '), false);
    return line;
}

} // namespace

QString hydraulicTableText(const HydraulicTableHeader& h, const std::vector<HydraulicTableRow>& rows) {
    // When province and city are equal, the name is written once; otherwise the two are joined
    // with a hyphen.
    const QString region = h.province == h.city ? h.province : h.province + QLatin1Char('-') + h.city;
    QStringList lines = {
        QString(55, QLatin1Char(' ')) + QStringLiteral("室外雨水水力计算表"),
        rule(),
        QStringLiteral("设 计 参 数 : "),
        QStringLiteral("地        区: ") + region,
        QStringLiteral("暴雨强度公式: ") + h.formulaPrefix + QLatin1Char('(') + h.formulaNumerator +
            QStringLiteral(")/(") + h.formulaDenominator + QStringLiteral(")     t=t1+mt2"),
        QStringLiteral("重   现   期: ") + h.returnPeriod + QStringLiteral(" 年"),
        QStringLiteral("折 减 系 数 : ") + h.reduction,
        QStringLiteral("起点汇流时间: ") + h.inletTime + QStringLiteral(" min"),
        QStringLiteral("管        材: ") + h.material,
        QString(),
        QStringLiteral("计 算 结 果 :"),
        rule(),
        QStringLiteral("   设 计   管 段   本 段   转 输   累 计   汇 流   管 内   暴 雨   径 流   平 均   单 位"
                       "   设 计   设 计   水 力   流 速   最  大"),
        QStringLiteral("   管 段   长 度   面 积   面 积   面 积   时 间   时 间   强 度           径 流   流 量"
                       "   流 量   管 径   坡 度           流  量"),
        QStringLiteral("   编 号    (m)    (ha)    (ha)    (ha)    (min)   (min) (L/s·ha) 系 数   系 数 (L/s·ha)"
                       " (L/s)   (mm)    (‰)    (m/s)   (L/s)"),
        rule(),
    };
    for (const HydraulicTableRow& row : rows)
        lines << segmentLine(row);
    const QString regionFlow = rows.empty() ? QStringLiteral("0") : rows.back()[kDesignFlowColumn];
    const QString gap(8, QLatin1Char(' '));
    lines << rule() << QString()
          << QStringLiteral("管段长度：") + h.totalLength + QStringLiteral("米") + gap + QStringLiteral("区域面积：") +
                 h.totalArea + QStringLiteral("ha") + gap + QStringLiteral("区域流量：") + regionFlow +
                 QStringLiteral("L/s");
    // The trailing kLineEnd also ends the totals line, so the text finishes with CR LF.
    return lines.join(kLineEnd) + kLineEnd;
}

sheet::Worksheet hydraulicTableSheet(const HydraulicTableRow& titles, const std::vector<HydraulicTableRow>& rows) {
    sheet::Worksheet out{QStringLiteral("Sheet1"), {}};
    // Sheet columns start at 1, so grid column c lands in sheet column c + 1. Empty cells are not
    // set at all.
    auto put = [&out](int sheetRow, const HydraulicTableRow& cells) {
        for (int col = 0; col < kHydraulicColumns; ++col)
            if (!cells[col].isEmpty())
                out.cells.set(sheetRow, col + 1, sheet::Cell::textCell(cells[col]));
    };
    put(1, titles);
    // Segment r goes to sheet row r + 2, directly under the titles in row 1.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        put(r + 2, rows[r]);
    return out;
}

sheet::SheetLayout hydraulicTableSheetLayout() {
    sheet::SheetLayout layout;
    sheet::ColumnLayout labels;
    labels.column = 1;
    // "@" is the text number format.
    labels.style.numberFormat = QStringLiteral("@");
    layout.columns.push_back(labels);
    return layout;
}

} // namespace qm::rain
