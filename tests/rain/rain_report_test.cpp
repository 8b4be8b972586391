/*
 * Checks that rainReport lays out its five report lines from the text fields of RainReportTexts.
 * The lines are joined by CR LF, with none after the last. One Tianjin single-outlet case is the
 * base, and each test changes a few fields of it. The number fields are reformatted, not copied as
 * given: 7.78746 prints as 7.787 total and 7.79 per pipe.
 */
#include "rain/rain_report.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

using namespace qm::rain;

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// 天津市, P 3, t 5, F 200, Ψ 1.0, one plastic pipe, single outlets.
RainReportTexts tianjinSingleOutlet() {
    // gradient is left unset, so the last line ends with "水力坡降‰。" and no number.
    RainReportTexts t;
    t.province = QStringLiteral("天津市");
    t.city = QStringLiteral("天津市");
    t.numerator = QStringLiteral("3833.34×(1+0.85LgP)");
    t.denominator = QStringLiteral("(T+17)^0.85");
    t.returnPeriod = QStringLiteral("3");
    t.duration = QStringLiteral("5");
    t.area = QStringLiteral("200");
    t.runoff = QStringLiteral("1.0");
    t.intensity = QStringLiteral("389.373");
    t.totalFlow = QStringLiteral("7.78746");
    t.pipeCount = QStringLiteral("1");
    t.flowPerPipe = QStringLiteral("7.78746");
    t.size = QStringLiteral("De110");
    t.material = QStringLiteral("塑料管");
    return t;
}

} // namespace

TEST(RainReport, FiveLinesOfTheSingleOutletExample) {
    const QString report = rainReport(tianjinSingleOutlet());
    // With no trailing CR LF, splitting gives exactly five parts and no empty sixth one.
    EXPECT_FALSE(report.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);
    // Province and city are joined by "- ", even when the two are the same name.
    EXPECT_EQ(lines[0], QStringLiteral("城市:天津市- 天津市"));
    EXPECT_EQ(lines[1], QStringLiteral("暴雨强度公式:q=3833.34×(1+0.85LgP)/(T+17)^0.85"));
    EXPECT_EQ(lines[2], QStringLiteral("重现期:3年   降雨历时:5"));
    EXPECT_EQ(lines[3], QStringLiteral("汇水面积:200   径流系数:1.0"));
    EXPECT_EQ(lines[4], QStringLiteral("暴雨强度（L/s·ha）:389.373,总流量：7.787L/s,管道数量1,分区流量为：7.79L/s,"
                                       "雨水管径De110mm(塑料管),水力坡降‰。"));
    // Only CR LF separates the lines.
    EXPECT_EQ(report.count(QLatin1Char('\n')), 4);
    // Equal counts of CR and LF mean every line break is a full CR LF pair, with no bare LF.
    EXPECT_EQ(report.count(QLatin1Char('\r')), 4);
}

TEST(RainReport, MasksKeepThePointAndDropInsignificantDigits) {
    RainReportTexts t = tianjinSingleOutlet();
    // "245.000" prints as "245." and "49" as "49.". The point is always kept, trailing zeros are
    // dropped, and "24.5" is left unchanged.
    t.intensity = QStringLiteral("245.000");
    t.totalFlow = QStringLiteral("49");
    t.flowPerPipe = QStringLiteral("24.5");
    const QString line5 = rainReport(t).split(QStringLiteral("\r\n")).at(4);
    EXPECT_TRUE(line5.startsWith(QStringLiteral("暴雨强度（L/s·ha）:245.,总流量：49.L/s,"))) << line5.toStdString();
    EXPECT_TRUE(line5.contains(QStringLiteral("分区流量为：24.5L/s,"))) << line5.toStdString();
}

TEST(RainReport, EstimateWithASlopeAndAnIFormulaStillWritesQ) {
    RainReportTexts t = tianjinSingleOutlet();
    // A numerator of the mm/min kind still gets the "q=" prefix. A given gradient is written right
    // after ‰.
    t.numerator = QStringLiteral("17.812×(1+0.82349LgP)");
    t.size = QStringLiteral("300");
    t.material = QStringLiteral("混凝土圆管");
    t.gradient = QStringLiteral("3.0");
    const QStringList lines = rainReport(t).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("暴雨强度公式:q=17.812"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(",雨水管径300mm(混凝土圆管),水力坡降‰3.0。"))) << lines[4].toStdString();
}

TEST(RainReport, BeforeAnyCalculationTheResultsPrintEmpty) {
    RainReportTexts t = tianjinSingleOutlet();
    // runoff and pipeCount are kept, so only the cleared fields print empty, while their labels
    // and units stay in place.
    t.area.clear();
    t.intensity.clear();
    t.totalFlow.clear();
    t.flowPerPipe.clear();
    t.size.clear();
    const QStringList lines = rainReport(t).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[3], QStringLiteral("汇水面积:   径流系数:1.0"));
    EXPECT_EQ(lines[4], QStringLiteral("暴雨强度（L/s·ha）:,总流量：L/s,管道数量1,分区流量为：L/s,雨水管径mm(塑料管),"
                                       "水力坡降‰。"));
}
