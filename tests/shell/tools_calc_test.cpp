// Calculations of the general tools and the report file, from hand-worked values.
#include "common/file_dialog.h"
#include "shell/coordinate_list.h"
#include "shell/elevation.h"
#include "shell/exact_decimal.h"
#include "shell/report_file.h"
#include "shell/weighted_mean.h"

#include <gtest/gtest.h>

using qm::ExactDecimal;
using namespace qm::tools;
using namespace Qt::StringLiterals;

namespace {

// Parses both texts as ExactDecimal and formats their difference with toFixed between the given
// decimal counts. When either text does not parse it returns a marker string, so a parse failure
// shows as a failed comparison, not a crash.
std::string difference(const char* a, const char* b, int minDecimals = 3, int maxDecimals = 14) {
    const auto x = ExactDecimal::parse(QString::fromUtf8(a));
    const auto y = ExactDecimal::parse(QString::fromUtf8(b));
    if (!x || !y)
        return "<no number>";
    return (*x - *y).toFixed(minDecimals, maxDecimals).toStdString();
}

} // namespace

TEST(ExactDecimal, SubtractsTypedDecimalsWithoutBinaryRemainder) {
    // 3456790.123 − 3456789.1 in binary floating point leaves a remainder near the 11th decimal.
    EXPECT_EQ(difference("3456790.123", "3456789.1"), "1.023");
    // At least three decimals are always shown: 3.5 is padded to 3.500.
    EXPECT_EQ(difference("103.5", "100"), "3.500");
    EXPECT_EQ(difference("198", "200"), "-2.000");
    EXPECT_EQ(difference("-50.25", "-100"), "49.750");
    EXPECT_EQ(difference("0.1", "0.3"), "-0.200");
    EXPECT_EQ(difference("100", "100"), "0.000");
    // Past three decimals digits are kept up to the maximum, with no padding: 0.0000001 keeps its
    // seven.
    EXPECT_EQ(difference("0", "0.0000001"), "-0.0000001");
}

TEST(ExactDecimal, RoundsHalfAwayFromZeroAtTheFourteenthDecimal) {
    // A 15th decimal of 5 rounds the 14th up; a 4 leaves it.
    EXPECT_EQ(difference("0.123456789012345", "0"), "0.12345678901235");
    EXPECT_EQ(difference("0.123456789012344", "0"), "0.12345678901234");
    EXPECT_EQ(difference("-0.000000000000005", "0"), "-0.00000000000001");
    // A negative value that rounds to zero shows no sign.
    EXPECT_EQ(difference("-0.000000000000004", "0"), "0.000");
    // The carry runs through every digit: 9.999999999999995 becomes 10, then is padded to three
    // decimals.
    EXPECT_EQ(difference("9.999999999999995", "0"), "10.000");
}

TEST(ExactDecimal, KeepsTwentyEightSignificantDigits) {
    // With both decimal limits at 0 the 28 digits print as a whole number.
    EXPECT_EQ(difference("1234567890123456789012345678", "0", 0, 0), "1234567890123456789012345678");
    // The 29th significant digit rounds the 28th.
    EXPECT_EQ(difference("1.23456789012345678901234567891", "0", 0, 28), "1.234567890123456789012345679");
    // A result of 29 digits is rounded to 28, with the carry running through.
    EXPECT_EQ(difference("1000000000000000000000000000", "0.05", 3, 14), "1000000000000000000000000000.000");
    // A 29-digit whole number cannot be held, so parse fails instead of rounding it.
    EXPECT_FALSE(ExactDecimal::parse(u"12345678901234567890123456789"));
}

TEST(ExactDecimal, ParsesOnlyPlainDecimalText) {
    // Surrounding blanks, a sign, a leading or trailing dot and leading zeros are accepted; an
    // exponent, a grouping comma, a second dot or an inner sign are not.
    for (const char* good : {"12.5", " 12.5 ", "5.", ".5", "-0.5", "+3", "007"})
        EXPECT_TRUE(ExactDecimal::parse(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", " ", ".", "-", "1.2.3", "abc", "1e3", "1-2", "12,5"})
        EXPECT_FALSE(ExactDecimal::parse(QString::fromUtf8(bad))) << bad;
}

TEST(CoordinateList, DifferencesFromTheBasePointInBothOrders) {
    // Differences are point minus base: 103.5 − 100 = 3.5 and 198 − 200 = −2, each shown with
    // three decimals.
    const auto d = coordinateDifference(u"100"_s, u"200"_s, u"103.5"_s, u"198"_s);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->dx, u"3.500"_s);
    EXPECT_EQ(d->dy, u"-2.000"_s);
    // differencePair joins dx,dy, or dy,dx when its last argument is true.
    EXPECT_EQ(differencePair(d->dx, d->dy, false), u"3.500,-2.000"_s);
    EXPECT_EQ(differencePair(d->dx, d->dy, true), u"-2.000,3.500"_s);
    // A base coordinate that does not parse gives no result at all.
    EXPECT_FALSE(coordinateDifference(u"100"_s, u"."_s, u"1"_s, u"2"_s));
}

TEST(CoordinateList, ExportTextHasHeaderAndThreeLinesPerPoint) {
    // With no points only the base header and one empty line are written.
    EXPECT_EQ(coordinateListText(u"100"_s, u"200"_s, {}), u"基准坐标: X=100,Y=200\r\n\r\n"_s);
    const std::vector<CoordinatePoint> points = {{u"X=103.5"_s, u"Y=198"_s, u"3.500"_s, u"-2.000"_s}};
    EXPECT_EQ(coordinateListText(u"100"_s, u"200"_s, points),
              u"基准坐标: X=100,Y=200\r\n\r\n坐标点: X=103.5,Y=198\r\n坐标距离: X=3.500,Y=-2.000\r\n\r\n"_s);
}

TEST(WeightedMean, WeighsCoefficientsByQuantity) {
    // (0.9 × 100 + 0.3 × 300) / (100 + 300) = 180 / 400.
    const WeightedMean r = weightedMean({{u"0.9"_s, u"100"_s}, {u"0.3"_s, u"300"_s}});
    EXPECT_EQ(r.status, WeightedMean::Status::Ok);
    EXPECT_EQ(r.sumProducts, u"180"_s);
    EXPECT_EQ(r.sumQuantities, u"400"_s);
    EXPECT_EQ(r.mean, u"0.45"_s);
}

TEST(WeightedMean, StopsAtTheFirstPairWithoutQuantity) {
    const WeightedMean r =
        weightedMean({{u"0.9"_s, u"100"_s}, {u"0.3"_s, u"300"_s}, {u"0.5"_s, u""_s}, {u"1"_s, u"1000"_s}});
    // The third pair has no quantity, so the fourth, 1 × 1000, is never summed and the mean stays
    // 180 / 400.
    EXPECT_EQ(r.mean, u"0.45"_s);
}

TEST(WeightedMean, ReportsWhatCannotBeComputed) {
    EXPECT_EQ(weightedMean({}).status, WeightedMean::Status::NoPairs);
    // A first pair without quantity counts as no pairs, even with a complete pair after it.
    EXPECT_EQ(weightedMean({{u"0.9"_s, u""_s}, {u"0.3"_s, u"300"_s}}).status, WeightedMean::Status::NoPairs);
    // A total quantity of zero is reported instead of being divided by.
    EXPECT_EQ(weightedMean({{u"0.9"_s, u"0"_s}}).status, WeightedMean::Status::ZeroQuantity);
    const WeightedMean bad = weightedMean({{u"0.9"_s, u"100"_s}, {u""_s, u"50"_s}});
    EXPECT_EQ(bad.status, WeightedMean::Status::NotANumber);
    // badPair counts from zero, so the second pair is 1.
    EXPECT_EQ(bad.badPair, 1);
    EXPECT_EQ(weightedMean({{u"0.9"_s, u"1.2.3"_s}}).status, WeightedMean::Status::NotANumber);
    // 1e308 × 10 overflows: the pair is reported, not summed as 0.
    const WeightedMean huge = weightedMean({{u"1"_s, u"10"_s}, {u"1e308"_s, u"10"_s}, {u"1"_s, u"10"_s}});
    EXPECT_EQ(huge.status, WeightedMean::Status::NotANumber);
    EXPECT_EQ(huge.badPair, 1);
    // Each quantity of 1e308 is finite, but their sum overflows, and that is reported too.
    EXPECT_EQ(weightedMean({{u"1"_s, u"1e308"_s}, {u"1"_s, u"1e308"_s}}).status, WeightedMean::Status::NotANumber);
}

TEST(Elevation, SegmentFallsOrRisesByLengthTimesSlope) {
    // The slope is per thousand: 10 − 20 × 5 / 1000 = 9.9, and true adds instead, giving 10.1;
    // likewise 100 − 30 × 2 / 1000 = 99.94.
    EXPECT_DOUBLE_EQ(segmentEndElevation(10, 20, 5, false), 9.9);
    EXPECT_DOUBLE_EQ(segmentEndElevation(10, 20, 5, true), 10.1);
    EXPECT_DOUBLE_EQ(segmentEndElevation(100, 30, 2, false), 99.94);
    EXPECT_DOUBLE_EQ(segmentEndElevation(0, 0, 2, false), 0.0);
}

TEST(ReportFile, WritesUtf8WithCrLfAndOneMoreAtTheEnd) {
    // One CRLF is always appended, so an empty text gives just CRLF and a text already ending in
    // CRLF gains a second one.
    EXPECT_EQ(qm::reportFileBytes(QString()), QByteArray("\r\n"));
    EXPECT_EQ(qm::reportFileBytes(u"one"_s), QByteArray("one\r\n"));
    // A lone LF becomes CRLF before the final one is added.
    EXPECT_EQ(qm::reportFileBytes(u"a\nb"_s), QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(qm::reportFileBytes(u"a\r\nb\r\n"_s), QByteArray("a\r\nb\r\n\r\n"));
    // UTF-8 without a byte-order mark: 高 is E9 AB 98.
    EXPECT_EQ(qm::reportFileBytes(u"高"_s), QByteArray("\xE9\xAB\x98\r\n"));
}

TEST(FileDialog, FilterListBecomesNameFilters) {
    // The list alternates description and pattern; each description becomes one name filter, and a
    // trailing separator adds none.
    EXPECT_EQ(qm::nameFilters(u"(*.txt)|*.txt|(*.dat)|*.dat"_s), (QStringList{u"(*.txt)"_s, u"(*.dat)"_s}));
    EXPECT_EQ(qm::nameFilters(u"(*.txt)|*.txt|"_s), QStringList{u"(*.txt)"_s});
    // A description that does not already show its pattern gets it appended in parentheses.
    EXPECT_EQ(qm::nameFilters(u"文本文件|*.txt"_s), QStringList{u"文本文件 (*.txt)"_s});
}
