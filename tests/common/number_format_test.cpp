/*
 * Pins down the qm number helpers with table-driven checks. Format renders a double through a
 * digit mask, FullPrecision writes it with fifteen significant digits and no exponent, ParseNumber
 * accepts only text that is wholly one decimal number, and Val reads whatever number leads the
 * text. Most tests pass a vector of cases to expectAll, or to a loop that compares one call's
 * output with the expected text and tags any failure with its input. The round-trip test ties the
 * helpers together: whatever Format or FullPrecision shows must parse back and show identically
 * again, so a rounding change in one function surfaces there.
 */
#include "common/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// One table row holds the value, the mask as UTF-8 and the exact text Format must return; rows are
// brace-initialised in field order, so reordering the fields breaks every table.
struct MaskCase {
    double value;
    const char* mask;
    const char* expected;
};

// Converts the mask to QString from UTF-8 and the result back to std::string, so results compare
// against plain string literals and print readably on failure.
std::string format(double value, const char* mask)
{
    return qm::Format(value, QString::fromUtf8(mask)).toStdString();
}

void expectAll(const std::vector<MaskCase>& cases)
{
    // EXPECT_EQ is non-fatal, so every row runs even after a mismatch, and each failure names its
    // mask and value because one table mixes many masks.
    for (const MaskCase& c : cases)
        EXPECT_EQ(format(c.value, c.mask), c.expected) << "mask \"" << c.mask << "\", value " << c.value;
}

// Where a row's comment gives a stored value, it is the exact decimal expansion of the double.

TEST(NumberFormat, FixedDecimalMasksRoundHalfAwayFromZero)
{
    // Exact ties must round away from zero (0.125 gives 0.13), while decimals whose stored double
    // lies just off the half round by the stored value, so 2.675, stored below the half, gives
    // 2.67.
    expectAll({
        {0.0, "0", "0"},
        {0.5, "0", "1"},  // an exact half goes up, not to even
        {2.5, "0", "3"},
        {-0.5, "0", "-1"},
        {0.49999999999999994, "0", "0"}, // the double just below one half
        {1234567.0, "0", "1234567"},
        {0.05, "0.0", "0.1"},   // stored 0.05000000000000000277
        {0.25, "0.0", "0.3"},   // exact: a tie
        {-0.25, "0.0", "-0.3"},
        {0.35, "0.0", "0.3"},   // stored 0.34999999999999997780
        {1.45, "0.0", "1.4"},   // stored 1.44999999999999995559
        {9.96, "0.0", "10.0"},  // the carry adds a digit
        {415.125 * 0.36, "0.00", "149.44"}, // the product is stored as 149.44499999999999318
        {2.675, "0.00", "2.67"},    // stored 2.67499999999999982236
        {0.125, "0.00", "0.13"},    // exact: a tie
        {-0.125, "0.00", "-0.13"},
        {1.005, "0.00", "1.00"},    // stored 1.00499999999999989342
        {99.995, "0.00", "100.00"}, // stored 99.99500000000000454747
        {0.995, "0.00", "0.99"},    // stored 0.99499999999999999556
        {123456.789, "0.00", "123456.79"},
        {12.0, "0.00", "12.00"},
        {1e-300, "0.00", "0.00"},
        {1.0005, "0.000", "1.000"},   // stored 1.00049999999999994493
        {0.0005, "0.000", "0.001"},   // stored 0.00050000000000000000104
        {2.0625, "0.000", "2.063"},   // exact: a tie
        {1.0 / 3.0, "0.000", "0.333"},
        {5e-05, "0.0000", "0.0001"},  // stored 0.0000500000000000000024
        {2.0 / 3.0, "0.0000", "0.6667"},
        {0.03125, "0.0000", "0.0313"}, // exact: a tie
        {1.5, "0.", "2."},
        {245.0, "0.", "245."},
    });
}

TEST(NumberFormat, ValueThatRoundsToZeroPrintsWithoutSign)
{
    // The sign shows only with a nonzero digit, so "#" masks never print a lone "-" or "-."
    expectAll({
        {-0.001, "0.00", "0.00"},
        {-0.4, "0", "0"},
        {-0.004, "#.00", ".00"},
        {-0.004, "#.##", "."},
        {-0.3, "#", ""},
        {-0.0, "0.0", "0.0"},
        {-0.005, "0.00", "-0.01"}, // stored -0.00500000000000000010: not zero
    });
}

TEST(NumberFormat, OptionalDecimalsDropTrailingZeros)
{
    expectAll({
        {1.0, "0.0#", "1.0"},
        {1.25, "0.0#", "1.25"},
        {1.255, "0.0#", "1.25"}, // stored 1.25499999999999989342
        {1.204, "0.0#", "1.2"},
        {0.995, "0.0#", "0.99"},
        {24.5, "0.0##", "24.5"},
        {0.1 + 0.2, "0.0##", "0.3"}, // 0.30000000000000004441
        {1.0005, "0.0##", "1.0"},
        {0.0625, "0.0##", "0.063"},  // exact: a tie
        {1.2345, "0.00#", "1.234"},  // stored 1.23449999999999993072
        {1.5, "0.00#", "1.50"},
        {0.9, "0.00##", "0.90"},
        {1.23456, "0.00##", "1.2346"},
        {0.03125, "0.00##", "0.0313"},
        {1.0 / 3.0, "0.0#####", "0.333333"},
        {2.0 / 3.0, "0.0#####", "0.666667"},
        {5.0, "0.0#####", "5.0"},
        {0.1234565, "0.0#####", "0.123456"}, // stored 0.12345649999999999680
        {245.0, "0.###", "245."},
        {24.5, "0.###", "24.5"},
        {0.0005, "0.###", "0.001"},
        {0.0004, "0.###", "0."},
        {1.005, "0.##", "1."},
        {24.5, "0.##", "24.5"},
        {1.0 / 3.0, "0.000#######", "0.3333333333"},
        {2.0 / 3.0, "0.000#######", "0.6666666667"},
        {0.5, "0.000#######", "0.500"},
    });
}

// A leading '#' drops the integer zero, so values under one start at the point, and a bare "#"
// that rounds to zero yields an empty string (0.3 gives "").
TEST(NumberFormat, MasksWithoutLeadingZero)
{
    expectAll({
        {0.11, "#.00", ".11"},
        {0.109375, "#.00", ".11"}, // exact 7/64
        {0.5, "#.00", ".50"},
        {0.0, "#.00", ".00"},
        {1.25, "#.00", "1.25"},
        {-0.5, "#.00", "-.50"},
        {0.005, "#.00", ".01"},    // stored 0.00500000000000000010
        {2.0, "#.##", "2."},
        {0.5, "#.##", ".5"},
        {0.0, "#.##", "."},
        {0.004, "#.##", "."},
        {1.999, "#.##", "2."},
        {24.5, "#.##", "24.5"},
        {0.3, "#", ""},
        {0.5, "#", "1"},
        {12.4, "#", "12"},
    });
}

TEST(NumberFormat, CommaGroupsThousands)
{
    expectAll({
        {4.5, "##,###.00", "4.50"},
        {0.5, "##,###.00", ".50"},
        {0.109375, "##,###.00", ".11"},
        {13.6, "##,###.00", "13.60"},
        {100.0, "##,###.00", "100.00"},
        {1234.5, "##,###.00", "1,234.50"},
        {12345.0, "##,###.00", "12,345.00"},
        {1234567.891, "##,###.00", "1,234,567.89"}, // wider than the mask: every group shows
        {999.999, "##,###.00", "1,000.00"},
        {-1234.5, "##,###.00", "-1,234.50"},
    });
}

// No digit past the fifteenth significant one is produced, though required '0' places still print
// as zeros: 100/3 with "0.000###########" shows 2 integer and 13 decimal digits, 15 in all, and
// integers longer than 15 digits round at the 15th and are padded with zeros.
TEST(NumberFormat, LongMasksStopAtTheFifteenthSignificantDigit)
{
    expectAll({
        {0.9, "0.000###########", "0.900"},
        {12.5, "0.000###########", "12.500"},
        {1.0 / 3.0, "0.000###########", "0.33333333333333"}, // the mask's 14 decimals come first
        {1.0 / 7.0, "0.000###########", "0.14285714285714"},
        {100.0 / 3.0, "0.000###########", "33.3333333333333"}, // 15 digits: 2 + 13 decimals
        {0.9, "0.00####################", "0.90"},
        {0.123, "0.00####################", "0.123"},
        {0.1 + 0.2, "0.00####################", "0.30"},
        {1.0 / 3.0, "0.00####################", "0.333333333333333"},
        {2.0 / 3.0, "0.00####################", "0.666666666666667"},
        {0.1, "0.00000000000000000000", "0.10000000000000000000"},
        {1000000000000005.0, "0", "1000000000000010"}, // exact integer: a tie at the 15th digit
        {1000000000000004.0, "0", "1000000000000000"},
        {123456789012345678.0, "0", "123456789012346000"}, // stored 123456789012345680
    });
}

// A '%' in the mask scales the value by 100 before rounding, so 0.125 shows as 12.50%, and other
// characters such as " m" are copied after the number, with the sign still before the digits.
TEST(NumberFormat, PercentAndLiteralText)
{
    expectAll({
        {0.125, "0.00%", "12.50%"},
        {0.125, "0%", "13%"},      // 12.5 exactly: a tie
        {0.0125, "0.00%", "1.25%"}, // stored 0.01250000000000000069
        {2.25, "0.0 m", "2.3 m"},
        {-2.25, "0.0 m", "-2.3 m"},
    });
}

// An empty mask gives the same fifteen-digit text as FullPrecision, while infinities and NaN give
// an empty QString in both Format and FullPrecision.
TEST(NumberFormat, EmptyMaskIsFullPrecisionAndNonFiniteIsEmpty)
{
    EXPECT_EQ(qm::Format(1.0 / 3.0, u""), QStringLiteral("0.333333333333333"));
    EXPECT_EQ(qm::Format(std::numeric_limits<double>::infinity(), u"0.00"), QString());
    EXPECT_EQ(qm::Format(std::numeric_limits<double>::quiet_NaN(), u"0.00"), QString());
    EXPECT_EQ(qm::FullPrecision(-std::numeric_limits<double>::infinity()), QString());
}

TEST(FullPrecision, FifteenSignificantDigitsWithoutExponentOrTrailingZeros)
{
    const std::vector<std::pair<double, const char*>> cases = {
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {10.2 - 9.00, "1.2"}, // 1.19999999999999928946
        {0.1 + 0.2, "0.3"},
        {12.0, "12"},
        {1.20, "1.2"},
        {0.0, "0"},
        {-0.0, "0"},
        {-2.5, "-2.5"},
        {-0.5, "-0.5"},
        {1e20, "100000000000000000000"},
        {1.5e-7, "0.00000015"}, // stored 1.49999999999999993212e-7
        {1e-20, "0.00000000000000000001"},
        {-1e-20, "-0.00000000000000000001"},
        {123456789012345678.0, "123456789012346000"},
        {999999999999999.9, "1000000000000000"}, // stored 999999999999999.875
        {1000000000000005.0, "1000000000000010"},
        {0.000123456789012345678, "0.000123456789012346"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(qm::FullPrecision(value).toStdString(), expected) << value;
}

// No exponent is used, so magnitudes at both ends of the double range are written digit by digit;
// the expected texts are built from counted runs of zeros so their length can be checked.
TEST(FullPrecision, ExtremeMagnitudesAreWrittenInFull)
{
    // DBL_MAX = 1.7976931348623157e308: 309 integer digits, rounded up at the 15th (a text past
    // the double range, so the one full-precision text that does not parse back).
    EXPECT_EQ(qm::FullPrecision(DBL_MAX).toStdString(), "179769313486232" + std::string(294, '0'));
    // The smallest subnormal, 4.9406564584124654e-324.
    EXPECT_EQ(qm::FullPrecision(std::numeric_limits<double>::denorm_min()).toStdString(),
              "0." + std::string(323, '0') + "494065645841247");
}

// Surrounding whitespace is skipped, either the integer or the fractional part may be missing, an
// exponent is accepted, and an underflow such as "1e-400" reads as 0 instead of failing.
TEST(ParseNumber, AcceptsAWholeDecimalNumber)
{
    const std::vector<std::pair<const char*, double>> cases = {
        {"1.5", 1.5},   {" 2 ", 2.0},     {"-3", -3.0},     {"+4", 4.0},
        {".11", 0.11},  {"2.", 2.0},      {"-.5", -0.5},    {"1e3", 1000.0},
        {"1.5E-2", 0.015}, {"007", 7.0},  {"\t12.25\n", 12.25}, {"1e-400", 0.0},
        {"0.000000000000000000001", 1e-21},
        // Full-width forms, as a Chinese input method commits them, read as their keys.
        {"１２", 12.0}, {"６０", 60.0}, {"１２。５", 12.5}, {"１２．５", 12.5}, {"2。5", 2.5},
        {"－３", -3.0}, {"－．５", -0.5}, {"１e３", 1000.0}, {"\u3000７\u3000", 7.0},
    };
    for (const auto& [text, expected] : cases) {
        const auto parsed = qm::ParseNumber(QString::fromUtf8(text));
        // ASSERT_TRUE ends the test at the first text that does not parse, so the dereference
        // below never touches an empty optional.
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, expected) << text;
    }
}

TEST(ParseNumber, RejectsTextThatIsNotWhollyANumber)
{
    // Rejected texts cover partial numbers, grouping commas, inner spaces, hex, infinity and NaN
    // spellings, overflow such as "1e400", a 'd' exponent, and full-width text breaking the same
    // rules, including a full-width plus sign, although the full-width minus is accepted above.
    for (const char* text : {"", " ", ".", "-", "+", "-.", "1.2.3", "abc", "12abc", "1e", "1e+",
                             "1,234.50", "1 2", "+ 5", "--5", "0x10", "inf", "-inf", "nan",
                             "Infinity", "1e400", "-1e400", "1d2",
                             "１。２。３", "ａｂ", "１２米", "＋５", "１,２３４"}) {
        EXPECT_FALSE(qm::ParseNumber(QString::fromUtf8(text)).has_value()) << '"' << text << '"';
    }
}

// Every value a mask displays reads back and displays the same again; the only texts that do not
// read back are the zero of "#"-led masks, "" and ".".
TEST(ParseNumber, EveryDisplayedTextParsesBack)
{
    // The fixed values cover ties, near-half decimals, a subnormal and extreme magnitudes; the 300
    // random values take a mantissa in (-10, 10) times a power of ten from -12 to 12, and the
    // fixed seed keeps every run the same.
    std::vector<double> values = {0.11, 2.0, 245.0, 1.0 / 3.0, 2.0 / 3.0, 415.125 * 0.36, 2.675,
                                  0.125, -0.5, 1e-7, 123456.789, 99.995, 0.9, 1000000000000005.0,
                                  1e300, -1e-300, 5e-324};
    std::mt19937_64 random(20150315);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 300; ++i)
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));

    for (const char* mask : {"0", "0.0", "0.00", "0.000", "0.0000", "0.0#", "0.0##", "0.00#",
                             "0.00##", "0.0#####", "#.00", "#.##", "#", "0.###", "0.##",
                             "0.000###########", "0.000#######", "0.00####################"}) {
        for (double value : values) {
            const QString shown = qm::Format(value, QString::fromUtf8(mask));
            // "" and "." are how '#'-led masks show zero, and ParseNumber rejects both, so they
            // are skipped rather than counted as failures.
            if (shown.isEmpty() || shown == u".")
                continue;
            const auto parsed = qm::ParseNumber(shown);
            ASSERT_TRUE(parsed.has_value()) << mask << " shows " << shown.toStdString();
            // The check compares displayed text, not values: the parsed double may differ from the
            // original, but it must display the same under the same mask.
            EXPECT_EQ(qm::Format(*parsed, QString::fromUtf8(mask)), shown) << mask << ' ' << value;
        }
    }
    for (double value : values) {
        const QString shown = qm::FullPrecision(value);
        const auto parsed = qm::ParseNumber(shown);
        ASSERT_TRUE(parsed.has_value()) << shown.toStdString();
        EXPECT_EQ(qm::FullPrecision(*parsed), shown);
        // isnormal excludes zero, where the ratio is undefined, and subnormals, whose coarse
        // spacing means the bound need not hold.
        if (std::isnormal(value)) {
            // Off by at most half a unit of the 15th digit (5e-15 of a leading 1), plus the
            // rounding of the division itself.
            EXPECT_NEAR(*parsed / value, 1.0, 5.5e-15) << shown.toStdString();
        }
    }
}

TEST(Val, ReadsTheLeadingNumberAsVbDoes)
{
    // Val takes the longest leading number and returns 0 when there are no digits or on overflow
    // ("1e400"); spaces inside the number are ignored (" 1 2 3" gives 123, "- 5" gives -5) but a
    // carriage return stops it, 'd' works as an exponent marker, and a second point or a comma
    // ends the number.
    const std::vector<std::pair<const char*, double>> cases = {
        {"12abc", 12.0}, {".", 0.0},     {"", 0.0},       {"abc", 0.0},     {" 1 2 3", 123.0},
        {"-5", -5.0},    {"- 5", -5.0},  {"+3", 3.0},     {"--5", 0.0},     {"1.2.3", 1.2},
        {"1e3x", 1000.0}, {"1d2", 100.0}, {"1 e 2", 100.0}, {"1e", 1.0},     {"1e+", 1.0},
        {"2.", 2.0},     {".5", 0.5},    {"-.5", -0.5},   {"1,234", 1.0},   {"\t7\n", 7.0},
        {"1e400", 0.0},  {"3\r4", 3.0},  {"１２", 12.0}, {"１２米", 12.0}, {"－３。５", -3.5},
        {"２．５．１", 2.5},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(qm::Val(QString::fromUtf8(text)), expected) << '"' << text << '"';
}

} // namespace
