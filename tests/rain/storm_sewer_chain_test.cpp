#include "rain/segment_text_file.h"
#include "rain/storm_sewer_chain.h"
#include "storm_sewer_golden.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace qm::rain;

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// 上海市: i = 17.812 (1 + 0.82349 lg P) / (t + 10.472)^0.796 in mm/min, q = i · 1000/6.
double shanghai(double P, double t) {
    return 17.812 * (1 + 0.82349 * std::log10(P)) / std::pow(t + 10.472, 0.796) * (1000.0 / 6);
}

// An intensity source from a formula that records the durations it was asked for.
struct FormulaSource {
    double (*formula)(double, double);
    QStringList durations;
    IntensitySource source() {
        return [this](const QString& P, const QString& t) -> std::optional<double> {
            durations << t;
            return formula(P.toDouble(), t.toDouble());
        };
    }
};

QStringList cells(const HydraulicTableRow& row) {
    return QStringList(row.begin(), row.end());
}

ChainInputs concreteTianjin(std::vector<SegmentTexts> segments) {
    return ChainInputs{"2", 10, 1.0, SewerMaterial::Concrete, 0.013, kConcreteSizes, std::move(segments)};
}

} // namespace

// Q 100 L/s, n 0.013: D(3 ‰) = 1000 (4^(5/3)·0.013·100 / (3141.5926·√0.003))^(3/8) = 380.7 mm,
// D(2 ‰) = 410.8 mm; the 450 pipe at 2 ‰ runs at 0.80 m/s and carries 127.503 L/s. The smallest
// pipes at 3 ‰ carry 52.965 (300, concrete), 60.325 (315, concrete) and 87.136 L/s (315, HDPE).
TEST(FullPipe, ManningDiameterVelocityAndCapacity) {
    EXPECT_NEAR(requiredDiameterMm(100, 0.013, 0.003), 380.737, 0.001);
    EXPECT_NEAR(requiredDiameterMm(100, 0.013, 0.002), 410.811, 0.001);
    EXPECT_NEAR(fullPipeVelocity(450, 2, 0.013), 0.80169, 0.00001);
    EXPECT_NEAR(fullPipeCapacity(450, 2, 0.013), 127.5033, 0.0001);
    EXPECT_NEAR(fullPipeCapacity(300, 3, 0.013), 52.9652, 0.0001);
    EXPECT_NEAR(fullPipeCapacity(315, 3, 0.013), 60.3247, 0.0001);
    EXPECT_NEAR(fullPipeCapacity(315, 3, 0.009), 87.1357, 0.0001);
}

// The 300 concrete pipe only while it carries the flow at 3 ‰ (52.965 L/s); then the list at 2 ‰;
// beyond the 3000 pipe at 2 ‰ the slope rises by tenths, to 19.9 ‰ at most. The 3000 pipe carries
// 19193.18 L/s at 2 ‰ (D(2 ‰) = 2950 mm there), 63237.8 at 19.85 ‰ and 63396.9 at 19.95 ‰.
TEST(PipeChoice, SizeAndSlopeThresholds) {
    struct Case {
        SewerMaterial material;
        double flow;
        const char* size; // nullptr: no pipe
        const char* slope;
    };
    const Case cases[] = {
        {SewerMaterial::Concrete, 0, "300", "3"},
        {SewerMaterial::Concrete, 52.96, "300", "3"},
        {SewerMaterial::Concrete, 52.97, "350", "2"},
        {SewerMaterial::Concrete, 55.25, "350", "2"},
        {SewerMaterial::Concrete, 60.3, "350", "2"},
        {SewerMaterial::Concrete, 100, "450", "2"},
        {SewerMaterial::Concrete, 19193.18, "3000", "2"},
        {SewerMaterial::Concrete, 25000, "3000", "3.2"},
        {SewerMaterial::Concrete, 63237.8, "3000", "19.9"},
        {SewerMaterial::Concrete, 63396.9, nullptr, nullptr},
        {SewerMaterial::Hdpe, 73.05, "315", "3"},
        {SewerMaterial::Hdpe, 87.13, "315", "3"},
        {SewerMaterial::Hdpe, 87.14, "400", "2"},
    };
    for (const Case& c : cases) {
        const double n = c.material == SewerMaterial::Concrete ? 0.013 : 0.009;
        const QStringList& sizes = c.material == SewerMaterial::Concrete ? kConcreteSizes : kHdpeSizes;
        const std::optional<PipeChoice> choice = choosePipe(c.flow, n, c.material, sizes);
        if (!c.size) {
            EXPECT_FALSE(choice.has_value()) << c.flow;
            continue;
        }
        ASSERT_TRUE(choice.has_value()) << c.flow;
        EXPECT_EQ(choice->size, QString::fromUtf8(c.size)) << c.flow;
        EXPECT_EQ(choice->slope, QString::fromUtf8(c.slope)) << c.flow;
    }
}

// 天津市, P 2, t1 10, m 1.0, 砼管: q(10) = 292.32; each later segment is asked for t1 plus the rounded
// flow times before it (2.083, then 2.083 + 1.375).
TEST(SegmentChain, ThreeConcreteSegmentsInTianjin) {
    FormulaSource storm{tianjin, {}};
    const ChainResult result = walkSegmentChain(concreteTianjin({{"0-1", "100", "3801", "0.9"},
                                                                 {"1-2", "80", "5000", "0.6"},
                                                                 {"2-3", "120", "20000", "0.65"}}),
                                                storm.source());
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.rows.size(), 3u);
    EXPECT_EQ(cells(result.rows[0]),
              words("0-1 100.00 0.3801 0.0000 0.3801 0.000 2.083 292.32 0.900 0.900 263.09 100.00 450 2.0 0.80 127.503"));
    EXPECT_EQ(cells(result.rows[1]),
              words("1-2 80.00 0.5000 0.3801 0.8801 2.083 1.375 274.43 0.600 0.730 200.33 176.31 600 2.0 0.97 274.594"));
    EXPECT_EQ(cells(result.rows[2]),
              words("2-3 120.00 2.0000 0.8801 2.8801 3.458 1.695 263.86 0.650 0.674 177.84 512.20 800 2.0 1.18 591.373"));
    EXPECT_EQ(storm.durations, (QStringList{"10", "12.083", "13.458"}));
    EXPECT_EQ(result.totalLength, "300");
    EXPECT_EQ(result.cumulativeArea, "2.8801");
    EXPECT_EQ(result.flowTimeSum, "5.153");
}

// 60 m, 2100 m², Ψ 0.9: Q = 263.09 × 0.21 = 55.25 L/s needs 304.8 mm at 3 ‰, more than the 300 pipe:
// the 350 pipe at 2 ‰, 0.68 m/s, 65.233 L/s.
TEST(SegmentChain, FlowJustAboveTheSmallestConcretePipeTakesTheNextSize) {
    FormulaSource storm{tianjin, {}};
    const ChainResult result = walkSegmentChain(concreteTianjin({{"0-1", "60", "2100", "0.9"}}), storm.source());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(cells(result.rows[0]),
              words("0-1 60.00 0.2100 0.0000 0.2100 0.000 1.471 292.32 0.900 0.900 263.09 55.25 350 2.0 0.68 65.233"));
}

// 上海市, P 3, t1 8, m 2.0, HDPE: q(8) = 405.82, Q = 73.05 L/s fits the 315 pipe at 3 ‰; the second
// segment is asked for t = 8 + 2 × 0.677 and needs the 3000 pipe at 2.5 ‰.
TEST(SegmentChain, HdpeInShanghaiWithTheLargestPipe) {
    FormulaSource storm{shanghai, {}};
    const ChainInputs inputs{"3", 8, 2.0, SewerMaterial::Hdpe, 0.009, kHdpeSizes,
                             {{"0-1", "45.5", "2000", "0.9"}, {"1-2", "150", "1200000", "0.7"}}};
    const ChainResult result = walkSegmentChain(inputs, storm.source());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(cells(result.rows[0]),
              words("0-1 45.50 0.2000 0.0000 0.2000 0.000 0.677 405.82 0.900 0.900 365.24 73.05 315 3.0 1.12 87.136"));
    EXPECT_EQ(cells(result.rows[1]).mid(11, 3), (QStringList{"32276.10", "3000", "2.5"}));
    EXPECT_EQ(storm.durations, (QStringList{"8", "9.354"}));
    EXPECT_EQ(result.totalLength, "195.5");
}

TEST(SegmentChain, AFailureReturnsNoRowsAndNamesTheSegment) {
    const std::vector<SegmentTexts> three = {
        {"0-1", "100", "3801", "0.9"}, {"1-2", "80", "5000", "0.6"}, {"2-3", "120", "20000", "0.65"}};

    int asked = 0;
    const IntensitySource secondFails = [&asked](const QString& P, const QString& t) -> std::optional<double> {
        if (++asked == 2)
            return std::nullopt;
        return tianjin(P.toDouble(), t.toDouble());
    };
    ChainResult result = walkSegmentChain(concreteTianjin(three), secondFails);
    EXPECT_EQ(result.status, ChainResult::Status::NoIntensity);
    EXPECT_EQ(result.failedSegment, 1);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(asked, 2);

    // 300 ha at Ψ 0.9 gives some 79000 L/s, more than the 3000 pipe carries at 19.9 ‰.
    FormulaSource storm{tianjin, {}};
    std::vector<SegmentTexts> tooLarge = three;
    tooLarge[2].area = "3000000";
    tooLarge[2].psi = "0.9";
    result = walkSegmentChain(concreteTianjin(tooLarge), storm.source());
    EXPECT_EQ(result.status, ChainResult::Status::PipeTooSmall);
    EXPECT_EQ(result.failedSegment, 2);
    EXPECT_TRUE(result.rows.empty());

    // Two lengths near the largest double: their sum has no value.
    result = walkSegmentChain(concreteTianjin({{"0-1", "1e308", "3801", "0.9"}, {"1-2", "1e308", "5000", "0.6"}}),
                              storm.source());
    EXPECT_EQ(result.status, ChainResult::Status::Overflow);
    EXPECT_EQ(result.failedSegment, 1);
    EXPECT_TRUE(result.rows.empty());
}

TEST(SegmentList, ValuesThatCannotBeComputedAreNamedWithTheirSegment) {
    struct Case {
        std::vector<SegmentTexts> segments;
        const char* message; // nullptr: the list can be computed
    };
    const Case cases[] = {
        {{{"0-1", "100", "3801", "0.9"}, {"1-2", "80", "0", "0.6"}}, nullptr},
        {{{"0-1", "0", "3801", "0"}}, nullptr},
        {{{"0-1", "100", "3801", "0.9"}, {"1-2", "", "5000", "0.6"}}, "请输入管段1-2的管段长度！"},
        {{{"0-1", "100", "38O1", "0.9"}}, "管段0-1的汇水面积“38O1”不是有效的数字，请重新输入！"},
        {{{"0-1", "100", "3801", "."}}, "管段0-1的径流系数“.”不是有效的数字，请重新输入！"},
        {{{"0-1", "100", "3801", "0.9"}, {"1-2", "80", "5000", "-0.6"}}, "管段1-2的径流系数“-0.6”小于0，请重新输入！"},
        {{{"0-1", "-1", "3801", "0.9"}}, "管段0-1的管段长度“-1”小于0，请重新输入！"},
        {{{"0-1", "100", "0", "0.9"}, {"1-2", "80", "5000", "0.6"}},
         "管段0-1的累计汇水面积为0（汇水面积“0”），无法计算平均径流系数，请重新输入！"},
        // 0.4 m² is 0.0000 ha as the table rounds it.
        {{{"0-1", "100", "0.4", "0.9"}}, "管段0-1的累计汇水面积为0（汇水面积“0.4”），无法计算平均径流系数，请重新输入！"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> problem = segmentListProblem(c.segments);
        if (!c.message)
            EXPECT_FALSE(problem.has_value()) << problem.value_or(QString()).toStdString();
        else
            EXPECT_EQ(problem.value_or(QString()), QString::fromUtf8(c.message));
    }
}

TEST(SegmentTextFile, ThreeLinesPerRowEmptyRowsIncludedUtf8WithoutBom) {
    const std::vector<SegmentRowTexts> rows = {{"100", "3801", "0.9"}, {"", "", ""}, {"80", " 5e3", "0.6x"}};
    EXPECT_EQ(segmentListText(rows), "100\r\n3801\r\n0.9\r\n\r\n\r\n\r\n80\r\n 5e3\r\n0.6x\r\n");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("storm_in_temp.txt");
    ASSERT_TRUE(writeSegmentTextFile(path, {{"一百", "2", "3"}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xE4\xB8\x80\xE7\x99\xBE\r\n2\r\n3\r\n"));

    QString error;
    EXPECT_FALSE(writeSegmentTextFile(dir.filePath("no/such/folder/list.txt"), rows, &error));
    EXPECT_FALSE(error.isEmpty());
}
