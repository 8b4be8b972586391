/*
 * Checks the steel fitting catalogue against the pipe table kept in this test: each elbow, tee and
 * reducer row must carry the outside diameter and wall of the pipes its nominal sizes name. It
 * also fixes the list lengths and ends, the lengths that do not follow a regular step, and which
 * reducer sizes are listed without a row.
 */
#include "catalogues/steel_fittings.h"

#include <gtest/gtest.h>

#include <map>

using namespace qm::catalogues;

namespace {

// Outside diameter × wall thickness by nominal size, as the atlas gives them.
const std::map<int, std::pair<double, double>> kPipe = {
    {50, {57, 3.5}},  {80, {89, 4}},   {100, {108, 4}}, {125, {133, 4}}, {150, {159, 4.5}},
    {200, {219, 6}},  {250, {273, 8}}, {300, {325, 8}}, {350, {377, 9}}, {400, {426, 9}},
    {450, {480, 9}},  {500, {530, 9}}, {600, {630, 9}},
};

// "DN150X80" gives {150, 80}; "DN50" gives {50, 0}.
std::pair<int, int> sizesOf(const QString& key) {
    // mid(2) drops the two-letter prefix; with no X, value(1) returns an empty string whose toInt
    // is 0.
    const QStringList parts = key.mid(2).split('X');
    return {parts.value(0).toInt(), parts.value(1).toInt()};
}

} // namespace

// kPipe.at throws std::out_of_range for a nominal size missing from the pipe table, which makes
// the test end with an error instead of a comparison.
TEST(SteelFittings, EveryListedElbowAndTeeHasARowWithItsPipesDiameterAndWall) {
    const QStringList elbows = steelElbowSizes();
    ASSERT_EQ(elbows.size(), 13);
    EXPECT_EQ(elbows.first(), "DN50");
    EXPECT_EQ(elbows.last(), "DN600");
    for (const QString& size : elbows) {
        const auto row = steelElbow(size);
        ASSERT_TRUE(row) << size.toStdString();
        const auto pipe = kPipe.at(sizesOf(size).first);
        EXPECT_EQ(row->outside, pipe.first) << size.toStdString();
        EXPECT_EQ(row->d, pipe.second) << size.toStdString();
    }
    const QStringList tees = steelTeeSizes();
    ASSERT_EQ(tees.size(), 54);
    EXPECT_EQ(tees.first(), "DN50X50");
    EXPECT_EQ(tees.last(), "DN450X450");
    for (const QString& size : tees) {
        const auto row = steelTee(size);
        ASSERT_TRUE(row) << size.toStdString();
        // The run size sets runOutside and runWall, and the branch size sets the branch pair; for
        // example, DN150X100 expects 159 with 4.5 and 108 with 4.
        const auto [run, branch] = sizesOf(size);
        EXPECT_EQ(row->runOutside, kPipe.at(run).first) << size.toStdString();
        EXPECT_EQ(row->runWall, kPipe.at(run).second) << size.toStdString();
        EXPECT_EQ(row->branchOutside, kPipe.at(branch).first) << size.toStdString();
        EXPECT_EQ(row->branchWall, kPipe.at(branch).second) << size.toStdString();
    }
}

// DN250 and DN300 share an elbow length of 310, and DN150X125 has a shorter L2 than both DN150X100
// and DN150X150. Look-up takes the exact key, so a lowercase key, an elbow key with two sizes and
// the absent DN500X500 give no row.
TEST(SteelFittings, LengthsThatBreakTheRegularSteps) {
    EXPECT_EQ(steelElbow("DN250")->la, 310);
    EXPECT_EQ(steelElbow("DN300")->la, 310);
    EXPECT_EQ(steelElbow("DN600")->la, 540);
    EXPECT_EQ(steelTee("DN150X100")->l2, 300);
    EXPECT_EQ(steelTee("DN150X125")->l2, 200);
    EXPECT_EQ(steelTee("DN150X150")->l2, 250);
    EXPECT_EQ(steelTee("DN125X125")->l1, 500);
    EXPECT_EQ(steelTee("DN125X125")->l2, 225);
    EXPECT_EQ(steelTee("DN450X450")->l1, 900);
    EXPECT_FALSE(steelTee("DN500X500"));
    EXPECT_FALSE(steelTee("dn50x50"));
    EXPECT_FALSE(steelElbow("DN50X50"));
}

// Reducer walls follow the large end's pipe. A listed size without a row is collected rather than
// failing, and exactly four DN450 sizes must be missing.
TEST(SteelFittings, ReducersListFourSizesWithoutARow) {
    const QStringList sizes = steelReducerSizes();
    ASSERT_EQ(sizes.size(), 33);
    EXPECT_EQ(sizes.first(), "DN80X50");
    EXPECT_EQ(sizes.last(), "DN450X400");
    QStringList missing;
    for (const QString& size : sizes) {
        const auto row = steelReducer(size);
        if (!row) {
            missing << size;
            continue;
        }
        const auto [large, small] = sizesOf(size);
        EXPECT_EQ(row->largeOutside, kPipe.at(large).first) << size.toStdString();
        EXPECT_EQ(row->smallOutside, kPipe.at(small).first) << size.toStdString();
        EXPECT_EQ(row->wall, kPipe.at(large).second) << size.toStdString();
    }
    EXPECT_EQ(missing, (QStringList{"DN450X100", "DN450X125", "DN450X150", "DN450X200"}));

    struct Case {
        const char* size;
        double concentric, eccentric;
    };
    // The two lengths can differ either way, as 312 against 340 for DN100X80 and 396 against 395
    // for DN200X150, or match, as 360 does for DN100X50.
    const Case cases[] = {{"DN80X50", 320, 340},   {"DN100X50", 360, 360},   {"DN100X80", 312, 340},
                          {"DN200X150", 396, 395}, {"DN300X250", 400, 400},  {"DN450X400", 420, 415}};
    for (const Case& c : cases) {
        EXPECT_EQ(steelReducer(c.size)->concentricLength, c.concentric) << c.size;
        EXPECT_EQ(steelReducer(c.size)->eccentricLength, c.eccentric) << c.size;
    }
}
