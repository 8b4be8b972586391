/*
 * Tests the valve catalogue functions with no window. valveLength maps a group and a size text to
 * an optional length. valveModel takes a group, a 0-based list position and a size text, and
 * returns a choice. The choice says whether the model box and the caption are written, and with
 * what.
 */
#include "catalogues/valves.h"

#include <gtest/gtest.h>

using qm::catalogues::valveLength;
using qm::catalogues::valveModel;

TEST(ValveCatalogue, LengthsByGroupAndSizeWithGapsInsideTheRange) {
    struct Case {
        int group;
        const char* size;
        // value_or(0) turns a missing row into 0, so 0 in the table means the size has no row.
        int length; // 0: no row
    };
    // The cases take each group's edges and the gaps inside its range. Group 6 has DN100 at 948,
    // no DN125, and DN150 at 1118.
    const Case cases[] = {
        {1, "DN40", 178},  {1, "DN50", 178},  {1, "DN800", 660}, {1, "DN900", 0},   {1, "DN15", 0},
        {2, "DN32", 0},    {2, "DN40", 33},   {2, "DN1000", 216}, {3, "DN65", 0},   {3, "DN80", 114},
        {4, "DN20", 180},  {4, "DN1000", 2200}, {5, "DN15", 101}, {5, "DN600", 1500}, {5, "DN700", 0},
        {6, "DN100", 948}, {6, "DN125", 0},   {6, "DN150", 1118}, {6, "DN300", 1200}, {6, "DN350", 0},
        {7, "DN32", 0},    {7, "DN40", 115},  {7, "DN500", 580}, {7, "DN600", 0},   {8, "DN25", 0},
        {8, "DN32", 88},   {8, "DN400", 260}, {8, "DN450", 0},   {9, "DN25", 345},  {9, "DN32", 0},
        {9, "DN40", 375},  {9, "DN50", 200},  {9, "DN350", 0},   {9, "DN500", 808}, {9, "DN1000", 0},
        {10, "DN15", 0},   {10, "DN1000", 2115}, {11, "DN50", 256}, {11, "DN1000", 2200}, {12, "DN40", 240},
        {12, "DN1000", 2050},
    };
    for (const Case& c : cases) {
        const auto length = valveLength(c.group, QString::fromUtf8(c.size));
        EXPECT_EQ(length.value_or(0), c.length) << "group " << c.group << ' ' << c.size;
    }
    // The size text must match exactly: "DN 50", with a space, finds no row.
    EXPECT_FALSE(valveLength(1, QStringLiteral("DN 50")));
}

TEST(ValveCatalogue, GroupsFourAndElevenShareTheirLengths) {
    // The optionals are compared whole, so for every size the two groups either both lack a row or
    // give the same length.
    for (const char* size : qm::catalogues::valveSizes())
        EXPECT_EQ(valveLength(4, size), valveLength(11, size)) << size;
}

TEST(ValveCatalogue, ModelAndMakerSwitchAtTheirListPosition) {
    struct Case {
        int group;
        // The 0-based position in the size list: DN32 is 3, DN40 is 4 and DN50 is 5.
        int position;
        const char* size;
        bool writesModel;
        const char* model;
        const char* caption; // nullptr: caption untouched
    };
    // Each switch is tested at two neighbouring positions. Group 2 at 12 (DN250) gives D71X-16,
    // and at 13 (DN300) gives D371X-16.
    const Case cases[] = {
        {1, 5, "DN50", true, "RVHX-10", nullptr},
        {2, 12, "DN250", true, "D71X-16", nullptr},
        {2, 13, "DN300", true, "D371X-16", nullptr},
        {3, 7, "DN80", true, "D341-16", nullptr},
        {4, 4, "DN40", true, "100X-16", "遥控液位阀-高能"},
        {4, 5, "DN50", true, "F741X-16", "遥控液位阀-国威"},
        {5, 4, "DN40", true, "", "Y型过滤器"},
        {5, 5, "DN50", true, "SRY-1.6-F", "Y型过滤器-多元"},
        {6, 12, "DN250", true, "HS21X -16", "倒流防止器-高桥"},
        {6, 13, "DN300", true, "HDF41X-16", "倒流防止器-株洲"},
        {7, 17, "DN500", true, "H41X-16", "消声止回阀-高桥"},
        {7, 18, "DN600", true, "", "消声止回阀"},
        {8, 3, "DN32", true, "GD1-32", nullptr},
        {8, 22, "DN1000", true, "GD1-1000", nullptr},
        {9, 4, "DN40", true, "LXS-40", nullptr},
        {9, 8, "DN100", true, "LXLC-100", nullptr},
        {10, 20, "DN800", true, "200X-10", "可调减压阀-高能"},
        {10, 21, "DN900", true, "YM741X-10", "可调减压阀-国威"},
        {11, 4, "DN40", true, "500X-16", "持压泄压阀-高能"},
        {11, 5, "DN50", true, "DL741X-16", "持压泄压阀-国威"},
        {12, 15, "DN400", true, "745X-16", "多功能阀-高能"},
        {12, 16, "DN450", true, "JD745X-16", "多功能阀-株洲"},
    };
    for (const Case& c : cases) {
        const auto choice = valveModel(c.group, c.position, QString::fromUtf8(c.size));
        EXPECT_EQ(choice.writesModel, c.writesModel) << "group " << c.group << ' ' << c.size;
        EXPECT_EQ(choice.model, QString::fromUtf8(c.model)) << "group " << c.group << ' ' << c.size;
        // writesCaption must be true exactly when the case gives a caption, and the caption text
        // is compared only then.
        EXPECT_EQ(choice.writesCaption, c.caption != nullptr) << "group " << c.group << ' ' << c.size;
        if (c.caption) {
            EXPECT_EQ(choice.caption, QString::fromUtf8(c.caption)) << "group " << c.group << ' ' << c.size;
        }
    }
}
