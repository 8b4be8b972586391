/*
 * Checks the built-in 365-day climate table of 天津, held as text pairs of daily irradiance and
 * cold-water temperature. It tests the table against each month's sum, mean and extremes, a set of
 * fixed days, and rules on how each number is written. It also bounds how clear a day may be
 * against its extraterrestrial irradiation, which is computed here from the sun's declination and
 * sunset hour angle. Finally it checks that the QStringList accessors give the same two columns in
 * day order.
 */
#include "solar/daily_solar_climate.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

using qm::solar::kDailySolarClimateTable;

// The first item of each month in a year without 29 February.
constexpr int kMonthStart[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// Records a failure for text that is no number, yet still returns the parse result (0 on failure),
// so the calling test keeps going.
double value(const char* text) {
    bool ok = false;
    const double v = QString::fromLatin1(text).toDouble(&ok);
    EXPECT_TRUE(ok) << text;
    return v;
}

// Counts digits from the first non-zero one, trailing zeros included. For example,
// 0.0500040002703667 has 17 digits, two of them leading zeros, so it gives 15. An all-zero text
// gives 0 through the min with the size.
int significantDigits(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return static_cast<int>(digits.size() - std::min(digits.find_first_not_of('0'), digits.size()));
}

// smallestDay and largestDay count days of the month from 1. The texts must match the table
// character for character.
struct MonthStatistics {
    const char* coldWater;
    double sum;
    double meanPerDay;
    int smallestDay;
    const char* smallest;
    int largestDay;
    const char* largest;
};

// The climate statistics of 天津 the table must meet.
constexpr MonthStatistics kMonths[12] = {
    {"5.125", 220.488, 7.113, 15, "1.63000798873901", 23, "11.7100079681396"},
    {"3.775", 281.296, 10.046, 20, "2.29996797981262", 24, "16.8500160873413"},
    {"5", 446.206, 14.394, 23, "7.27999202306271", 31, "21.4899481384277"},
    {"9.3", 527.509, 17.584, 29, "0.399995999193192", 11, "23.8400279571533"},
    {"13.525", 632.104, 20.390, 3, "6.35994001922607", 14, "32.8955404895782"},
    {"17.225", 553.416, 18.447, 8, "3.18006000823975", 24, "30.7076763290405"},
    {"20.125", 506.198, 16.329, 27, "1.79002800795436", 9, "25.6599718299866"},
    {"21.575", 496.837, 16.027, 28, "1.38002400054932", 11, "26.1899997528076"},
    {"20.4", 451.327, 15.044, 11, "0.590004007673264", 5, "22.9300560997009"},
    {"17.375", 345.463, 11.144, 2, "3.70000796813965", 5, "18.3099960571289"},
    {"12.65", 203.142, 6.771, 21, "0.0500040002703667", 2, "12.319992086792"},
    {"8.2", 211.812, 6.833, 3, "2.43003600769043", 6, "9.39002404174805"},
};

// item is the 0-based table index, so item 133 is day 134 of the year.
struct KnownDay {
    int item;
    const char* irradiance;
    const char* coldWater;
};

// The days given besides each month's smallest and largest.
constexpr KnownDay kKnownDays[] = {
    {0, "7.11687601318359", "5.125"},    {1, "4.83998403625488", "5.125"},
    {2, "8.24004006042481", "5.125"},    {3, "7.63999211425781", "5.125"},
    {4, "3.88994393463135", "5.125"},    {5, "8.03786404724121", "5.125"},
    {6, "7.59002394561768", "5.125"},    {131, "20.0500561100006", "13.525"},
    {132, "27.9599760166168", "13.525"}, {133, "32.8955404895782", "13.525"},
    {134, "32.8457516641617", "13.525"}, {135, "32.7948838199615", "13.525"},
    {136, "32.742935925293", "13.525"},  {137, "32.6902319961548", "13.525"},
    {324, "0.0500040002703667", "12.65"}, {358, "7.80998400878906", "8.2"},
    {359, "4.93999197692871", "8.2"},    {360, "4.47004800109863", "8.2"},
    {361, "6.74999994506836", "8.2"},    {362, "5.65995591430664", "8.2"},
    {363, "5.43996000823975", "8.2"},    {364, "6.17007599945068", "8.2"},
};

// H0, the daily extraterrestrial irradiation on a horizontal surface in MJ/m² on day n of the year
// (1 = 1 January) at 天津, latitude φ = 39.1° N: H0 = (24·3600·Gsc/π)·(1 + 0.033·cos(360·n/365))·
// (cos φ·cos δ·sin ωs + (π·ωs/180)·sin φ·sin δ), Gsc = 1367 W/m², declination δ = 23.45·sin(360·(284 + n)/365),
// sunset hour angle ωs = arccos(−tan φ·tan δ) (Duffie and Beckman, Solar Engineering of Thermal Processes).
double extraterrestrial(int n) {
    constexpr double pi = 3.14159265358979323846;
    // The formula's angles stay in degrees and are turned into radians only for the trigonometric
    // calls.
    const auto radians = [pi](double degrees) { return degrees * pi / 180; };
    const double phi = radians(39.1);
    const double delta = radians(23.45 * std::sin(radians(360.0 * (284 + n) / 365)));
    // At 39.1° and a declination within ±23.45°, tan φ·tan δ stays below 1 in size, so the
    // arccosine is defined. Its result is already in radians, which is why ωs enters the last term
    // without the π/180 factor.
    const double sunset = std::acos(-std::tan(phi) * std::tan(delta));
    // Dividing by 1e6 turns J/m² into MJ/m², the scale the table's irradiances are compared on in
    // the clearness test.
    return 24 * 3600 * 1367 / pi * (1 + 0.033 * std::cos(radians(360.0 * n / 365))) *
           (std::cos(phi) * std::cos(delta) * std::sin(sunset) + sunset * std::sin(phi) * std::sin(delta)) / 1e6;
}

} // namespace

TEST(DailySolarClimate, KnownDaysStandAtTheirDates) {
    ASSERT_EQ(kDailySolarClimateTable.size(), 365u);
    for (const KnownDay& row : kKnownDays) {
        EXPECT_STREQ(kDailySolarClimateTable[row.item].irradiance, row.irradiance) << "item " << row.item;
        EXPECT_STREQ(kDailySolarClimateTable[row.item].coldWater, row.coldWater) << "item " << row.item;
    }
    // Item 59 is 1 March in a 365-day year; its cold-water text is the bare 5, with no decimals.
    EXPECT_STREQ(kDailySolarClimateTable[59].coldWater, "5") << "1 March";
}

TEST(DailySolarClimate, EachMonthMeetsItsSumMeanAndExtremes) {
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE("month " + std::to_string(m + 1));
        const MonthStatistics& month = kMonths[m];
        const int first = kMonthStart[m];
        const int days = kMonthStart[m + 1] - first;
        // For January, first is 0 with 31 days, so smallest day 15 is item 14 and largest day 23
        // is item 22.
        const int smallestItem = first + month.smallestDay - 1;
        const int largestItem = first + month.largestDay - 1;
        EXPECT_STREQ(kDailySolarClimateTable[smallestItem].irradiance, month.smallest);
        EXPECT_STREQ(kDailySolarClimateTable[largestItem].irradiance, month.largest);
        const double low = value(month.smallest);
        const double high = value(month.largest);
        double sum = 0;
        for (int i = first; i < first + days; ++i) {
            EXPECT_STREQ(kDailySolarClimateTable[i].coldWater, month.coldWater) << "item " << i;
            const double irradiance = value(kDailySolarClimateTable[i].irradiance);
            sum += irradiance;
            // Every other day must lie strictly between the two extremes, so each month's smallest
            // and largest values are unique.
            if (i != smallestItem && i != largestItem) {
                EXPECT_GT(irradiance, low) << "item " << i;
                EXPECT_LT(irradiance, high) << "item " << i;
            }
        }
        // Sum and mean must match to within half of their last written decimal.
        EXPECT_LT(std::abs(sum - month.sum), 0.0005) << "sum " << sum;
        EXPECT_LT(std::abs(sum / days - month.meanPerDay), 0.0005) << "mean " << sum / days;
    }
}

TEST(DailySolarClimate, ValuesAreDistinctPositiveDecimalsOfThirteenToFifteenDigits) {
    std::set<double> seen;
    for (int i = 0; i < qm::solar::kDaysPerYear; ++i) {
        const std::string text = kDailySolarClimateTable[i].irradiance;
        // Only digits and a single point are allowed, so no sign, exponent or space may appear.
        EXPECT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << "item " << i << ": " << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '.'), 1) << "item " << i << ": " << text;
        const int digits = significantDigits(text);
        EXPECT_GE(digits, 13) << "item " << i << ": " << text;
        EXPECT_LE(digits, 15) << "item " << i << ": " << text;
        const double irradiance = value(text.c_str());
        EXPECT_GT(irradiance, 0) << "item " << i;
        // Values must be distinct as doubles, not just as text.
        EXPECT_TRUE(seen.insert(irradiance).second) << "item " << i << " repeats " << text;
    }
    // The year's smallest value is November's smallest, item 324, and its largest is May's
    // largest, item 133.
    EXPECT_EQ(*seen.begin(), value("0.0500040002703667"));
    EXPECT_EQ(*seen.rbegin(), value("32.8955404895782"));
}

TEST(DailySolarClimate, ListsGiveBothColumnsInDayOrder) {
    const QStringList irradiances = qm::solar::DailyIrradiances();
    const QStringList coldWater = qm::solar::DailyColdWaterTemperatures();
    ASSERT_EQ(irradiances.size(), 365);
    ASSERT_EQ(coldWater.size(), 365);
    EXPECT_EQ(irradiances[133], "32.8955404895782");
    EXPECT_EQ(coldWater[133], "13.525");
    EXPECT_EQ(coldWater[364], "8.2");
}

// 26 October, n = 299: δ = 23.45·sin(215.0137°) = −13.4550°; ωs = arccos(0.81268 × 0.23925) = 78.788°
// = 1.37512 rad; 1 + 0.033·cos(294.904°) = 1.013896; cos φ·cos δ·sin ωs = 0.77605 × 0.97255 × 0.98092
// = 0.74034; ωs·sin φ·sin δ = 1.37512 × 0.63068 × (−0.23268) = −0.20179; H0 = 37595199 J/m² × 1.013896
// × 0.53855 = 20.528 MJ/m².
TEST(DailySolarClimate, ExtraterrestrialIrradiationWorkedByHand) {
    // The 0.002 tolerance covers the five-digit rounding used in the hand working above.
    EXPECT_NEAR(extraterrestrial(299), 20.528, 0.002);
}

// No generated day is clearer than the sun's height that day allows: its clearness index Kt = H / H0
// exceeds the largest Kt among its month's given days (the known days and the smallest and largest)
// by 0.05 at most.
TEST(DailySolarClimate, NoGeneratedDayIsMuchClearerThanItsMonthsClearestGivenDay) {
    // The given days are the known days plus each month's smallest and largest.
    std::set<int> given;
    for (const KnownDay& row : kKnownDays)
        given.insert(row.item);
    for (int m = 0; m < 12; ++m) {
        given.insert(kMonthStart[m] + kMonths[m].smallestDay - 1);
        given.insert(kMonthStart[m] + kMonths[m].largestDay - 1);
    }
    const auto clearness = [](int item) {
        // item + 1, because extraterrestrial counts days of the year from 1.
        return value(kDailySolarClimateTable[item].irradiance) / extraterrestrial(item + 1);
    };
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE("month " + std::to_string(m + 1));
        // Starting at 0 is enough, since every month has at least its two extremes among the given
        // days.
        double clearest = 0;
        for (int i = kMonthStart[m]; i < kMonthStart[m + 1]; ++i)
            if (given.count(i))
                clearest = std::max(clearest, clearness(i));
        // Given days set the bound and are skipped; only the remaining days are held to it.
        for (int i = kMonthStart[m]; i < kMonthStart[m + 1]; ++i) {
            if (given.count(i))
                continue;
            EXPECT_LE(clearness(i), clearest + 0.05) << "item " << i << ": " << kDailySolarClimateTable[i].irradiance;
        }
    }
}
