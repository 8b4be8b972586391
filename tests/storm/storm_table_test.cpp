/*
 * Checks the storm-intensity city table through its accessors: province names by index, each
 * province's entry names, the flat entry range from entriesBegin to entriesEnd, lookup by name,
 * and parameter loading. The expected values pin counts (31 provinces, 256 distinct entries, 64
 * carried formulas, 55 entries in millimetres per minute), exact spellings with their padding
 * spaces and full-width punctuation, and the stored text of A, C, b and n. provinceNames,
 * entryNames and the per-province counts all share one province index, so reordering the table
 * changes several checks at once.
 */
#include "storm/storm_cities.h"
#include "storm/storm_intensity.h"
#include "qstring_printer.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qm::storm;
using namespace Qt::StringLiterals;

namespace {

// Appends the lists of provinces 0 to kProvinceCount-1 in province order, so a name repeated in
// two provinces shows up twice for the distinctness check.
QStringList allEntryNames() {
    QStringList names;
    for (int p = 0; p < kProvinceCount; ++p)
        names += entryNames(p);
    return names;
}

} // namespace

TEST(StormCityTable, ProvinceItemsInListOrderWithTheirBlanks) {
    const QStringList provinces = provinceNames();
    ASSERT_EQ(provinces.size(), 31);
    EXPECT_EQ(provinces.at(0), u"自定义");
    EXPECT_EQ(provinces.at(1), u"天津市");
    EXPECT_EQ(provinces.at(2), u"北京市");
    EXPECT_EQ(provinces.at(4), u"重庆市");
    // Built from three pieces so that the two ASCII spaces between the characters are plain to
    // see.
    EXPECT_EQ(provinces.at(5), QStringLiteral("河") + QStringLiteral("  ") + QStringLiteral("北"));
    EXPECT_EQ(provinces.at(7), u"内蒙古");
    EXPECT_EQ(provinces.at(9), u"吉  林");
    EXPECT_EQ(provinces.at(30), u"云  南");
    // provinceIndex matches the padded spelling exactly: the unpadded form of the same province
    // gives -1, not a near match.
    EXPECT_EQ(provinceIndex(u"福  建"), 16);
    EXPECT_EQ(provinceIndex(u"福建"), -1);
}

TEST(StormCityTable, EntriesPerProvinceAsListed) {
    // Indexed by province; the 31 counts add up to 256, the total checked below.
    const int counts[] = {1, 1, 5, 1, 5, 10, 11, 4, 14, 9, 11, 14, 12, 5, 16, 8,
                          38, 11, 8, 6, 5, 1, 12, 11, 1, 6, 1, 5, 8, 7, 9};
    for (int p = 0; p < kProvinceCount; ++p)
        EXPECT_EQ(entryNames(p).size(), counts[p]) << p;
    const QStringList names = allEntryNames();
    EXPECT_EQ(names.size(), 256);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 256) << "entry names must be distinct";
    // 31 is one past the last province; it and -1 give an empty list rather than an error.
    EXPECT_TRUE(entryNames(31).isEmpty());
    EXPECT_TRUE(entryNames(-1).isEmpty());
}

TEST(StormCityTable, ZoneNamesUseLatinIFullWidthCommaAndLessOrEqual) {
    const QStringList beijing = entryNames(2);
    ASSERT_EQ(beijing.size(), 5);
    EXPECT_EQ(beijing.at(0), QString::fromUtf16(u"I\u533A(T\u2264180Min)"));
    EXPECT_EQ(beijing.at(1), QString::fromUtf16(u"II\u533A(P\u226410\uFF0CT\u2264120Min)"));
    EXPECT_EQ(beijing.at(2), QString::fromUtf16(u"II\u533A(P\u226410\uFF0C120<T\u2264360Min)"));
    EXPECT_EQ(beijing.at(3), QString::fromUtf16(u"II\u533A(P>10\uFF0CT\u2264120Min)"));
    EXPECT_EQ(beijing.at(4), QString::fromUtf16(u"II\u533A(P>10\uFF0C120<T\u2264360Min)"));
    EXPECT_EQ(entryNames(4), QStringList({u"沙坪坝(1≤P≤10)"_s, u"沙坪坝(10<P≤100)"_s, u"巴南"_s, u"渝北"_s,
                                          u"其它区域"_s}));
    EXPECT_EQ(entryNames(19).first(), u"长沙(0.25≤P≤10)");
    EXPECT_EQ(entryNames(9).at(4), u"吉林");
}

TEST(StormCityTable, UnitIsMillimetresPerMinuteForExactlyTheListedEntries) {
    const QStringList listed = {
        u"上海市"_s, u"秦皇岛"_s, u"廊坊"_s, u"沧州"_s, u"保定"_s, u"邢台"_s, u"邯郸"_s, u"包头"_s, u"海龙"_s,
        u"淄博"_s,   u"掖县"_s,   u"龙口"_s, u"长岛"_s, u"烟台"_s, u"莱阳"_s, u"海阳"_s, u"枣庄"_s, u"扬州"_s,
        u"常州"_s,   u"淮南"_s,   u"诸暨"_s, u"衢州"_s, u"余姚"_s, u"浒山"_s, u"镇海"_s, u"溪口"_s, u"绍兴"_s,
        u"湖州"_s,   u"嘉兴"_s,   u"舟山"_s, u"丽水"_s, u"金华"_s, u"济源"_s, u"商丘"_s, u"南阳"_s, u"荆州"_s,
        u"常德"_s,   u"深圳"_s,   u"南宁"_s, u"东兴"_s, u"西安"_s, u"榆林"_s, u"子长"_s, u"延安"_s, u"宜川"_s,
        u"彬县"_s,   u"铜川"_s,   u"宝鸡"_s, u"商县"_s, u"汉中"_s, u"安康"_s, u"平凉"_s, u"天水"_s, u"雅安"_s,
        u"水城"_s};
    ASSERT_EQ(listed.size(), 55);
    QStringList inMinutes;
    // Walks every entry in table order, so the collected names must match the list both in members
    // and in order.
    for (const StormEntry* e = entriesBegin(); e != entriesEnd(); ++e) {
        // Only the two unit codes 0 and 1 are allowed for any entry.
        EXPECT_TRUE(e->unit == 0 || e->unit == 1) << e->name;
        if (e->unit == UnitMillimetresPerMinute)
            inMinutes << QString::fromUtf8(e->name);
    }
    EXPECT_EQ(inMinutes, listed);
}

// The parameters come back as the stored text, not as reformatted numbers, so "86.30" and "0.70"
// keep their trailing zeros and the first entry keeps its placeholder letters.
TEST(StormCityTable, ParametersLoadAsTheirTextsWithTrailingZeros) {
    struct Case {
        const char16_t* name;
        int unit;
        const char16_t *A, *C, *b, *n;
    };
    const Case cases[] = {
        {u"自定义", 0, u"167A", u"C", u"b", u"n"},
        {u"天津市", 0, u"3833.34", u"0.85", u"17", u"0.85"},
        {u"上海市", 1, u"17.812", u"0.82349", u"10.472", u"0.796"},
        {u"长沙(P>10)", 0, u"1141.9", u"0.54", u"8.277", u"0.5127"},
        {u"水城", 1, u"42.25", u"1.481657", u"35", u"1"},
        {u"奇台", 0, u"86.30", u"1.16", u"0", u"0"},
        {u"白城", 0, u"662", u"0.70", u"0", u"0.6"},
        {u"广南", 0, u"977", u"0.641", u"0", u"0.57"},
    };
    for (const Case& c : cases) {
        // findEntry gives nullptr for an unknown name, which stops the case before it is
        // dereferenced.
        const StormEntry* entry = findEntry(QStringView(c.name));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->carried());
        const CityStormParams p = paramsOf(*entry);
        EXPECT_EQ(p.unit, c.unit);
        EXPECT_EQ(p.A, QStringView(c.A));
        EXPECT_EQ(p.C, QStringView(c.C));
        EXPECT_EQ(p.b, QStringView(c.b));
        EXPECT_EQ(p.n, QStringView(c.n));
    }
}

TEST(StormCityTable, EntriesWithoutACarriedFormulaKeepTheirPlaceAndUnit) {
    int carried = 0;
    for (const StormEntry* e = entriesBegin(); e != entriesEnd(); ++e)
        carried += e->carried() ? 1 : 0;
    EXPECT_EQ(carried, 64); // 自定义, the 19 telling entries and the 44 with b = 0

    const StormEntry* nanjing = findEntry(u"南京");
    ASSERT_NE(nanjing, nullptr);
    // An entry without a formula is still found by name and keeps its place as the first name of
    // province 12.
    EXPECT_FALSE(nanjing->carried());
    EXPECT_EQ(entryNames(12).first(), u"南京");
    const CityStormParams none = paramsOf(*nanjing);
    // paramsOf on such an entry gives four empty texts rather than zeros.
    EXPECT_TRUE(none.A.isEmpty() && none.C.isEmpty() && none.b.isEmpty() && none.n.isEmpty());

    const StormEntry* qinhuangdao = findEntry(u"秦皇岛");
    ASSERT_NE(qinhuangdao, nullptr);
    // It also keeps its unit: this city is one of the 55 minute-based entries checked above.
    EXPECT_FALSE(qinhuangdao->carried());
    EXPECT_EQ(qinhuangdao->unit, UnitMillimetresPerMinute);
}

TEST(StormCityTable, EveryCityOfASpecialFormulaCarriesItsParameters) {
    const char16_t* special[] = {u"承德", u"安阳", u"信阳", u"郑州", u"柳州", u"张掖", u"乌苏",
                                 u"奇台", u"石河子", u"内江", u"乐山", u"成都", u"宜宾", u"桐梓",
                                 u"安顺", u"罗甸", u"榕江", u"贵阳", u"腾冲", u"昭通", u"沾益"};
    // For each of the 21 cities whose formula variant is not the standard shape, the table must
    // carry parameters, so formulaVariantOf and the table cannot disagree.
    for (const char16_t* name : special) {
        EXPECT_NE(formulaVariantOf(QStringView(name)).shape, CityFormulaShape::StandardShape)
            << QString::fromUtf16(name).toStdString();
        const StormEntry* entry = findEntry(QStringView(name));
        ASSERT_NE(entry, nullptr) << QString::fromUtf16(name).toStdString();
        EXPECT_TRUE(entry->carried()) << QString::fromUtf16(name).toStdString();
    }
}
