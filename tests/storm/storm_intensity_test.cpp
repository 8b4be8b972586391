/*
 * Tests the storm-intensity functions that need no window. computeStormIntensity picks a formula
 * shape from the whole entry name and parses P, t, A, C, b and n from text. It returns q with its
 * text and an optional zone warning, or a StormFailure with empty text. zoneWarning checks P and t
 * against an entry's range, unitFactor converts units, and standaloneIntensity evaluates two
 * numerator shapes from values already parsed.
 */
#include "storm/storm_intensity.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qm::storm;

namespace {

// Arguments follow the order of StormFormulaInput's fields; unit 0, 1 or 2 selects the output
// unit.
StormFormulaInput input(const QString& entry, int unit, const QString& P, const QString& t, const QString& A,
                        const QString& C, const QString& b, const QString& n) {
    return {entry, unit, P, t, A, C, b, n};
}

} // namespace

TEST(StormIntensity, TianjinStandardFormulaInLitresPerSecondHectare) {
    // 3833.34·(1 + 0.85·lg 3) / (5 + 17)^0.85
    const auto r = computeStormIntensity(input("天津市", 0, "3", "5", "3833.34", "0.85", "17", "0.85"));
    ASSERT_TRUE(r.ok());
    // The text carries 15 significant digits.
    EXPECT_EQ(r.text, "389.372530159524");
    EXPECT_TRUE(r.warning.isEmpty());
}

TEST(StormIntensity, MillimetresPerMinuteConvertTheWrittenFifteenDigits) {
    // i = 17.812 / 15.472^0.796 = 2.01295333434534 mm/min, then × 1000/6 (or × 1000/360 for mm/h).
    const auto perMinute = computeStormIntensity(input("上海市", 1, "1", "5", "17.812", "0.82349", "10.472", "0.796"));
    ASSERT_TRUE(perMinute.ok());
    // The conversion multiplies the 15-digit value rather than the full double: 2.01295333434534 ×
    // 1000/6 = 335.49222239089, and × 1000/360 = 5.59153703984817.
    EXPECT_EQ(perMinute.text, "335.49222239089");
    const auto perHour = computeStormIntensity(input("上海市", 2, "1", "5", "17.812", "0.82349", "10.472", "0.796"));
    ASSERT_TRUE(perHour.ok());
    EXPECT_NEAR(perHour.q, 5.59153703984817, 1e-13);
    EXPECT_DOUBLE_EQ(unitFactor(1), 1000.0 / 6.0);
    EXPECT_DOUBLE_EQ(unitFactor(2), 1000.0 / 360.0);
    // A unit outside 1 and 2, here −1, gets factor 1.
    EXPECT_DOUBLE_EQ(unitFactor(-1), 1.0);
}

TEST(StormIntensity, EachFormulaShapeAtOnePoint) {
    struct Case {
        const char* entry;
        const char *A, *C, *b, *n, *P, *t;
        double expected; // worked from the shape's formula
    };
    // Boxes a shape does not read hold "x": they must not matter.
    const Case cases[] = {
        // StandardShape, 2001·(1 + 0.811·lg 3) / 18^0.711
        {"II区(P≤10，T≤120Min)", "2001", "0.811", "8", "0.711", "3", "10", 355.473870107008},
        // ShiftedLogShape, 2839·(1 + 0.728·lg 0.879) / 19.6^0.87; 7650·(1 + 1.15·lg 2.143) / 47.3^0.99
        {"承德", "2839", "0.728", "9.6", "0.87", "1", "10", 204.560888811188},
        {"郑州", "7650", "1.15", "37.3", "0.99", "2", "10", 232.081500224103},
        // PowerPShape, 3680·2^0.4 / 26.7^0.858
        {"安阳", "3680", "0.4", "16.7", "0.858", "2", "10", 289.943351507063},
        // PowerPVariableBShape, 2415·2^0.34 / (10 + 8.24·2^0.327)^0.725
        {"柳州", "2415", "0.34", "x", "0.725", "2", "10", 344.168070566402},
        // RootTShape, 86.30·2^1.16 / (2^0.37·10^0.56); 198·2^1.318 / (2^0.306·10^0.56)
        {"奇台", "86.30", "1.16", "x", "x", "2", "10", 41.0983600257036},
        {"石河子", "198", "1.318", "x", "x", "2", "10", 109.978437664347},
        // VariableBShape, with exponent: 2806·(1 + 0.803·lg 2) / (10 + 12.8·2^0.231)^0.768
        {"成都", "2806", "0.803", "x", "0.768", "2", "10", 293.895694467224},
        // VariableBShape without exponent: 13690·(1 + 0.695·lg 2) / (10 + 50.4·2^0.038)
        {"乐山", "13690", "0.695", "x", "x", "2", "10", 268.104686974938},
        {"腾冲", "4342", "0.96", "x", "x", "2", "10", 234.796048406428},
    };
    // Each value must match its worked formula to 13 significant digits, and q must equal the
    // number its own text reads back as.
    for (const Case& c : cases) {
        const auto r = computeStormIntensity(input(QString::fromUtf8(c.entry), 0, c.P, c.t, c.A, c.C, c.b, c.n));
        ASSERT_TRUE(r.ok()) << c.entry;
        EXPECT_NEAR(r.q, c.expected, c.expected * 1e-13) << c.entry;
        EXPECT_EQ(r.text.toDouble(), r.q) << c.entry;
    }
}

TEST(StormIntensity, ShapeFollowsTheWholeEntryName) {
    // "承德市" is not "承德": the standard formula, 2839 / 19.6^0.87 at P = 1.
    const auto standard = computeStormIntensity(input("承德市", 0, "1", "10", "2839", "0.728", "9.6", "0.87"));
    ASSERT_TRUE(standard.ok());
    EXPECT_NEAR(standard.q, 213.25666362825, 1e-10);
    // The lookup compares the whole name, so a trailing space or an empty name falls back to
    // StandardShape.
    EXPECT_EQ(formulaVariantOf(u"柳州 ").shape, CityFormulaShape::StandardShape);
    EXPECT_EQ(formulaVariantOf(u"").shape, CityFormulaShape::StandardShape);
}

TEST(StormIntensity, FailuresLeaveNoNumberAndSayWhy) {
    struct Case {
        const char* entry;
        const char *A, *C, *b, *n, *P, *t;
        StormFailure failure;
    };
    // Each row breaks one rule: a letter in A, a 南京 entry with any parameter empty (NotCarried,
    // whereas 天津市 with an empty b is ParameterNotNumber), an empty P or a lone point for t, a P
    // whose logarithm has no value (0, or 0.121 for 承德, whose shift leaves lg 0), b + t = 0 or t =
    // 0 for 奇台, b + t = −15 under a fractional power, and a numerator of A = 0 or 1 + 1.5·lg 0.1 =
    // −0.5.
    const Case cases[] = {
        {"自定义", "167A", "C", "b", "n", "3", "5", StormFailure::ParameterNotNumber},
        {"南京", "", "", "", "", "3", "5", StormFailure::NotCarried},
        {"南京", "2000", "", "10", "0.7", "3", "5", StormFailure::NotCarried},
        {"天津市", "3833.34", "0.85", "", "0.85", "3", "5", StormFailure::ParameterNotNumber},
        {"天津市", "3833.34", "0.85", "17", "0.85", "", "5", StormFailure::ReturnPeriodNotNumber},
        {"天津市", "3833.34", "0.85", "17", "0.85", "3", ".", StormFailure::DurationNotNumber},
        {"天津市", "3833.34", "0.85", "17", "0.85", "0", "5", StormFailure::ReturnPeriodTooSmall},
        {"安阳", "3680", "0.4", "16.7", "0.858", "0", "10", StormFailure::ReturnPeriodTooSmall},
        {"承德", "2839", "0.728", "9.6", "0.87", "0.121", "10", StormFailure::ReturnPeriodTooSmall},
        {"天津市", "3833.34", "0.85", "-5", "0.85", "3", "5", StormFailure::ZeroDenominator},
        {"奇台", "86.30", "1.16", "", "", "2", "0", StormFailure::ZeroDenominator},
        {"天津市", "3833.34", "0.85", "-20", "0.85", "3", "5", StormFailure::NoFiniteResult},
        {"天津市", "0", "0.85", "17", "0.85", "3", "5", StormFailure::NotPositive},
        {"天津市", "3833.34", "1.5", "17", "0.85", "0.1", "5", StormFailure::NotPositive},
    };
    for (const Case& c : cases) {
        const auto r = computeStormIntensity(input(QString::fromUtf8(c.entry), 0, c.P, c.t, c.A, c.C, c.b, c.n));
        EXPECT_EQ(r.failure, c.failure) << c.entry << " P=" << c.P << " t=" << c.t;
        // A failure leaves both text and warning empty, and every failure kind has a non-empty
        // message.
        EXPECT_TRUE(r.text.isEmpty()) << c.entry;
        EXPECT_TRUE(r.warning.isEmpty()) << c.entry;
        EXPECT_FALSE(failureMessage(r.failure, QString::fromUtf8(c.entry)).isEmpty());
    }
    // The NotCarried message quotes the entry name and contains 保  存 with its two spaces.
    EXPECT_TRUE(failureMessage(StormFailure::NotCarried, u"南京").contains(u"“南京”"));
    EXPECT_TRUE(failureMessage(StormFailure::NotCarried, u"南京").contains(u"保  存"));
}

TEST(StormIntensity, AnEntryWithoutCarriedFormulaComputesWithTypedParameters) {
    // 2000·(1 + 0.8·lg 3) / 15^0.7, the standard formula.
    const auto r = computeStormIntensity(input("南京", 0, "3", "5", "2000", "0.8", "10", "0.7"));
    ASSERT_TRUE(r.ok());
    EXPECT_NEAR(r.q, 2000 * (1 + 0.8 * std::log10(3.0)) / std::pow(15.0, 0.7), 1e-10);
}

TEST(StormIntensity, ZoneWarningsAtTheEdgesOfTheirRanges) {
    struct Case {
        const char* entry;
        const char* P;
        const char* t;
        const char* warning;
    };
    const char* duration = "降雨历时超出适用范围，建议复核数据及公式！";
    // Bounds hold inclusively as the names write them: 长沙(0.25≤P≤10) accepts 10 and warns at 10.5,
    // while 沙坪坝(10<P≤100) warns at exactly 10. The 0.1 below 长沙's lower bound gives no warning.
    const Case cases[] = {
        {"长沙(0.25≤P≤10)", "10", "5", ""},
        {"长沙(0.25≤P≤10)", "10.5", "5", "请选择“长沙(P>10)”！"},
        {"长沙(0.25≤P≤10)", "0.1", "5", ""},
        {"长沙(P>10)", "10", "5", "请选择“长沙(0.25≤P≤10)”！"},
        {"长沙(P>10)", "10.01", "5", ""},
        {"沙坪坝(1≤P≤10)", "10", "5", ""},
        {"沙坪坝(1≤P≤10)", "10.01", "5", "请选择“沙坪坝(10<P≤100)”！"},
        {"沙坪坝(10<P≤100)", "10", "5", "请选择“沙坪坝(1≤P≤10)”！"},
        {"沙坪坝(10<P≤100)", "200", "5", ""},
        {"I区(T≤180Min)", "5", "180", ""},
        {"I区(T≤180Min)", "5", "180.5", duration},
        {"II区(P≤10，T≤120Min)", "10", "120", ""},
        {"II区(P≤10，T≤120Min)", "10", "120.5", duration},
        {"II区(P≤10，T≤120Min)", "10.5", "120", "重现期超出适用范围，建议复核数据及公式"},
        {"II区(P≤10，120<T≤360Min)", "5", "120", duration},
        {"II区(P≤10，120<T≤360Min)", "5", "400", ""},
        {"II区(P≤10，120<T≤360Min)", "20", "200", "重现超出适用范围，建议复核数据及公式"},
        {"II区(P>10，T≤120Min)", "5", "150", duration},
        {"II区(P>10，T≤120Min)", "10", "120", "重现期超出适用范围，建议复核数据及公式"},
        {"II区(P>10，T≤120Min)", "10.5", "120", ""},
        {"II区(P>10，120<T≤360Min)", "20", "120", duration},
        {"II区(P>10，120<T≤360Min)", "10", "121", "重现期超出适用范围，建议复核数据及公式"},
        {"II区(P>10，120<T≤360Min)", "10.5", "121", ""},
        // A value that is not a number counts as out of range.
        {"II区(P≤10，T≤120Min)", "", "", duration},
        {"II区(P≤10，T≤120Min)", "", "60", "重现期超出适用范围，建议复核数据及公式"},
        {"天津市", "1000", "10000", ""},
    };
    // With P and t both out of range, as with two empty texts, the duration warning is the one
    // returned; 天津市 has no zone and never warns.
    for (const Case& c : cases) {
        EXPECT_EQ(zoneWarning(QString::fromUtf8(c.entry), QString::fromUtf8(c.P), QString::fromUtf8(c.t)),
                  QString::fromUtf8(c.warning))
            << c.entry << " P=" << c.P << " t=" << c.t;
    }
}

TEST(StormIntensity, ResultCarriesTheZoneWarningWithItsValue) {
    // 1913·(1 + 1.321·lg 5) / 110^0.744; t = 100 lies below the zone's durations.
    const auto r = computeStormIntensity(
        input("II区(P>10，120<T≤360Min)", 0, "5", "100", "1913", "1.321", "10", "0.744"));
    // The warning comes with an ok result: a value outside the zone's durations is still computed.
    ASSERT_TRUE(r.ok());
    EXPECT_NEAR(r.q, 1913 * (1 + 1.321 * std::log10(5.0)) / std::pow(110.0, 0.744), 1e-10);
    EXPECT_EQ(r.warning, "降雨历时超出适用范围，建议复核数据及公式！");
}

TEST(StormIntensity, StandaloneShapesAndUnits) {
    const double lg3 = std::log10(3.0);
    const double denominator = std::pow(15.0, 0.7);
    // Arguments are the numerator shape, unit, A, C, b, n, P and t.
    const auto sum = standaloneIntensity(StandaloneNumerator::Sum, 0, 2000, 0.8, 10, 0.7, 3, 5);
    ASSERT_TRUE(sum.ok());
    EXPECT_NEAR(sum.q, (2000 + 0.8 * lg3) / denominator, 1e-11);
    const auto product = standaloneIntensity(StandaloneNumerator::Product, 2, 2000, 0.8, 10, 0.7, 3, 5);
    ASSERT_TRUE(product.ok());
    EXPECT_NEAR(product.q, 2000 * (1 + 0.8 * lg3) * (1000.0 / 360.0) / denominator, 1e-10);
    // C = 0 makes both numerators A.
    EXPECT_DOUBLE_EQ(standaloneIntensity(StandaloneNumerator::Sum, 0, 2000, 0, 10, 0.7, 3, 5).q,
                     standaloneIntensity(StandaloneNumerator::Product, 0, 2000, 0, 10, 0.7, 3, 5).q);

    // P = 0 leaves lg P without a value.
    EXPECT_EQ(standaloneIntensity(StandaloneNumerator::Sum, 0, 2000, 0.8, 10, 0.7, 0, 5).failure,
              StormFailure::ReturnPeriodTooSmall);
    // b + t = 0 + 0 makes the denominator zero.
    EXPECT_EQ(standaloneIntensity(StandaloneNumerator::Sum, 0, 2000, 0.8, 0, 0.7, 3, 0).failure,
              StormFailure::ZeroDenominator);
    // b + t is 1e-300, so it is not zero, but its fifth power underflows to zero and 1e300 divided
    // by it is not finite.
    EXPECT_EQ(standaloneIntensity(StandaloneNumerator::Sum, 0, 1e300, 0.8, 1e-300, 5, 3, 0).failure,
              StormFailure::NoFiniteResult);
}
