/*
 * Tests sleeveSizes, which lists the sizes a sleeve type offers, and sleeveDimensions, which
 * returns an optional row of five texts. The A types offer 18 sizes from DN50 to DN1000, and the B
 * and C types 13 from DN75 to DN800.
 */
#include "catalogues/wall_sleeves.h"

#include <gtest/gtest.h>

using namespace qm::catalogues;

TEST(WallSleeves, TypeAAndTypeBCOfferTheirOwnSizes) {
    const QStringList a = sleeveSizes(SleeveType::FlexibleA);
    EXPECT_EQ(a.size(), 18);
    EXPECT_EQ(a.first(), "DN50");
    EXPECT_EQ(a.last(), "DN1000");
    // Rigid A offers exactly the flexible A list.
    EXPECT_EQ(sleeveSizes(SleeveType::RigidA), a);
    const QStringList bc = sleeveSizes(SleeveType::RigidC);
    EXPECT_EQ(bc.size(), 13);
    EXPECT_EQ(bc.first(), "DN75");
    EXPECT_EQ(bc.last(), "DN800");
    for (const char* onlyA : {"DN125", "DN900", "DN1000"}) {
        EXPECT_FALSE(bc.contains(onlyA)) << onlyA;
        // No type B row exists for a size found only in the A lists.
        EXPECT_FALSE(sleeveDimensions(SleeveType::RigidB, onlyA)) << onlyA;
    }
    EXPECT_FALSE(a.contains("DN75"));
    EXPECT_FALSE(sleeveDimensions(SleeveType::FlexibleA, "DN75"));
    // Every offered size has its row.
    for (SleeveType t : {SleeveType::FlexibleA, SleeveType::RigidA, SleeveType::RigidB, SleeveType::RigidC})
        for (const QString& size : sleeveSizes(t))
            EXPECT_TRUE(sleeveDimensions(t, size)) << size.toStdString();
}

TEST(WallSleeves, RowsByTypeAndSize) {
    struct Case {
        SleeveType type;
        const char* size;
        // d1Second is empty where a size has no second first value.
        const char *d1, *d1Second, *d2, *d3, *d;
    };
    // The same size can differ by type: at DN50 the d2 is 95 for flexible A and 114 for rigid A.
    const Case cases[] = {
        {SleeveType::FlexibleA, "DN50", "60", "", "95", "200", "4"},
        {SleeveType::RigidA, "DN50", "60", "", "114", "225", "3.5"},
        {SleeveType::RigidA, "DN65", "75.5", "", "121", "230", "3.75"},
        {SleeveType::FlexibleA, "DN1000", "1020", "", "1080", "1220", "10"},
        {SleeveType::RigidA, "DN1000", "1020", "", "1080", "1230", "10"},
        {SleeveType::RigidB, "DN75", "93", "", "140", "250", "4"},
        {SleeveType::RigidB, "DN250", "271.6", "274", "325", "435", "8"},
        {SleeveType::RigidC, "DN400", "425.6", "429", "585", "605", "10"},
        {SleeveType::RigidC, "DN450", "476.8", "", "535", "655", "10"},
        {SleeveType::RigidB, "DN800", "836", "842", "900", "1040", "10"},
        {SleeveType::RigidC, "DN800", "836", "842", "910", "1050", "10"},
    };
    for (const Case& c : cases) {
        const auto row = sleeveDimensions(c.type, c.size);
        // Stops at a missing row, since the lines that follow read through row.
        ASSERT_TRUE(row) << c.size;
        EXPECT_EQ(row->d1, c.d1) << c.size;
        EXPECT_EQ(row->d1Second, c.d1Second) << c.size;
        EXPECT_EQ(row->d2, c.d2) << c.size;
        EXPECT_EQ(row->d3, c.d3) << c.size;
        EXPECT_EQ(row->d, c.d) << c.size;
    }
}
