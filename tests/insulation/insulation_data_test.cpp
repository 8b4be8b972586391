/*
 * Checks the fixed tables that the insulation windows fill their lists from. These are the six
 * insulation cases with their surface coefficients, thirteen materials with three parallel
 * property columns, and thirty medium temperatures with their allowed heat losses. They also
 * include the thickness candidates, the generated temperature ranges, the pipe-wall conductivity
 * list with its presets by catalogue material, and the heat-tracing surroundings, sizes and
 * thicknesses. Parallel columns are separate lists or structs of C strings, so the tests pin the
 * lengths that must agree, so that one row index picks matching values. They also pin the exact
 * texts of sample rows, which the windows show and match against.
 */
#include "insulation/insulation_data.h"
#include "pipes/pipe_catalogue.h"

#include <gtest/gtest.h>

using namespace qm::insulation;

TEST(InsulationData, TablesHoldTheirRowsInOrder) {
    EXPECT_EQ(caseNames().size(), 6);
    EXPECT_EQ(caseNames().value(4), "管道防结露保温");
    // The four heat-loss cases alternate 11.63 and 23.26, and the last two rows, the
    // anti-condensation cases, both use 8.141.
    EXPECT_EQ(caseSurfaceCoefficients(),
              QStringList({"11.63", "23.26", "11.63", "23.26", "8.141", "8.141"}));

    // ASSERT stops the test if the names are the wrong length; the three property columns must
    // then match that length row for row.
    ASSERT_EQ(materialNames().size(), 13);
    EXPECT_EQ(materialConductivitiesAtZero().size(), 13);
    EXPECT_EQ(materialConductivityRises().size(), 13);
    EXPECT_EQ(materialCondensationFactors().size(), 13);
    EXPECT_EQ(materialNames().value(0), "岩棉");
    EXPECT_EQ(materialNames().value(10), "酚醛泡沫（PF）");
    EXPECT_EQ(materialConductivitiesAtZero().value(10), "0.0265");
    // The texts are exact, so 0.0000839 must keep its leading zeros rather than appear in exponent
    // or shortened form.
    EXPECT_EQ(materialConductivityRises().value(10), "0.0000839");
    EXPECT_EQ(materialCondensationFactors().value(6), "1.4");
    EXPECT_EQ(materialNames().value(12), "泡沫橡塑（PVC/NBR）");
    EXPECT_EQ(materialConductivitiesAtZero().value(12), "0.038");

    ASSERT_EQ(mediumTemperatures().size(), 30);
    EXPECT_EQ(allowedHeatLosses().size(), 30);
    EXPECT_EQ(mediumTemperatures().value(0), "5");
    // At 5 ℃ the allowed loss is 0, which the heat-loss thickness method cannot divide by.
    EXPECT_EQ(allowedHeatLosses().value(0), "0");
    EXPECT_EQ(mediumTemperatures().value(2), "15");
    EXPECT_EQ(allowedHeatLosses().value(2), "12.9");
    EXPECT_EQ(mediumTemperatures().value(29), "150");
    EXPECT_EQ(allowedHeatLosses().value(29), "116");
}

// [Q] runs linearly between 0 at 5 ℃, 58 at 50 ℃, 93 at 100 ℃ and 116 at 150 ℃, to one decimal.
TEST(InsulationData, AllowedHeatLossFollowsItsFourAnchors) {
    const QStringList media = mediumTemperatures();
    const QStringList losses = allowedHeatLosses();
    for (int i = 0; i < media.size(); ++i) {
        const double t = media[i].toDouble();
        double expected = 0;
        // Between anchors the expectation is linear, e.g. at 15 ℃ 58·10/45 = 12.889, stored as
        // "12.9"; the tolerance of 0.05 plus a little slack accepts rounding to one decimal.
        if (t <= 50)
            expected = 58.0 * (t - 5) / 45;
        else if (t <= 100)
            expected = 58 + 35.0 * (t - 50) / 50;
        else
            expected = 93 + 23.0 * (t - 100) / 50;
        EXPECT_NEAR(losses[i].toDouble(), expected, 0.05 + 1e-9) << media[i].toStdString();
    }
}

TEST(InsulationData, ThicknessCandidatesStepByFiveThenByTen) {
    const QStringList candidates = ThicknessCandidateList();
    // 0 to 100 in steps of 5 is 21 items (indices 0 to 20), then 110 to 200 in steps of 10 adds 10
    // more, 31 in all.
    ASSERT_EQ(candidates.size(), 31);
    EXPECT_EQ(candidates.first(), "0");
    EXPECT_EQ(candidates.value(20), "100");
    EXPECT_EQ(candidates.value(21), "110");
    EXPECT_EQ(candidates.last(), "200");
}

TEST(InsulationData, TemperatureListsInShortestForm) {
    // Whole values print without a point and halves with one digit; −50 to 50 by 0.5 gives 201
    // items, with 0 at index 100 and no "-0".
    const QStringList ambient = temperatureRange(-50, 50, 0.5);
    ASSERT_EQ(ambient.size(), 201);
    EXPECT_EQ(ambient.value(0), "-50");
    EXPECT_EQ(ambient.value(1), "-49.5");
    EXPECT_EQ(ambient.value(99), "-0.5");
    EXPECT_EQ(ambient.value(100), "0");
    EXPECT_EQ(ambient.value(101), "0.5");
    EXPECT_EQ(ambient.value(110), "5");
    EXPECT_EQ(ambient.value(200), "50");

    const QStringList dew = temperatureRange(10, 40, 0.5);
    // 10 to 40 by 0.5 is 61 items; index 38 is 10 + 19 = 29, the insulation window's default dew
    // point.
    ASSERT_EQ(dew.size(), 61);
    EXPECT_EQ(dew.value(0), "10");
    EXPECT_EQ(dew.value(1), "10.5");
    EXPECT_EQ(dew.value(38), "29");
    EXPECT_EQ(dew.value(60), "40");

    const QStringList medium = temperatureRange(-25, 150, 1);
    // Index 30 is 5, the first medium temperature of the allowed-loss table.
    ASSERT_EQ(medium.size(), 176);
    EXPECT_EQ(medium.value(0), "-25");
    EXPECT_EQ(medium.value(25), "0");
    EXPECT_EQ(medium.value(30), "5");
    EXPECT_EQ(medium.value(175), "150");
}

TEST(InsulationData, WallConductivityListSkipsBetweenHundredAndHundredTwenty) {
    const QStringList list = PipeWallConductivityList();
    // Below 1 the items keep two decimals, so "0.1" and "0.2" must be absent in favour of "0.10"
    // and "0.20"; above 100 the list goes to 105 at row 190 and 120 at row 193, with 101 to 104
    // and 119 absent.
    ASSERT_EQ(list.size(), 474);
    const std::pair<int, const char*> rows[] = {
        {0, "0.10"}, {6, "0.16"}, {9, "0.19"}, {10, "0.20"}, {80, "0.90"}, {89, "0.99"}, {90, "1"},
        {119, "30"}, {189, "100"}, {190, "105"}, {193, "120"}, {194, "121"}, {450, "377"}, {473, "400"},
    };
    for (const auto& [row, text] : rows)
        EXPECT_EQ(list.value(row), text) << row;
    for (const char* missing : {"0.1", "0.2", "101", "104", "119"})
        EXPECT_FALSE(list.contains(missing)) << missing;
}

// Every catalogue material but the three steel-mesh composites brings a preset that is an item of the list.
TEST(InsulationData, WallConductivityPresetByMaterialName) {
    const QStringList list = PipeWallConductivityList();
    const QStringList materials = qm::WaterPipeMaterials();
    ASSERT_EQ(materials.size(), 33);
    for (int i = 0; i < materials.size(); ++i) {
        const QString preset = wallConductivityPreset(materials[i]);
        // Indices 30 to 32 are the three steel-mesh composites, which get an empty preset.
        if (i >= 30) {
            EXPECT_TRUE(preset.isEmpty()) << materials[i].toStdString();
        } else {
            EXPECT_TRUE(list.contains(preset)) << materials[i].toStdString() << " " << preset.toStdString();
        }
    }
    const std::pair<const char*, int> expected[] = {
        {"衬塑钢管", 119}, {"普通钢管", 139}, {"不锈钢管", 105}, {"铝塑复合管", 35}, {"建筑给水铜管", 450},
        {"球墨给水铸铁管", 137}, {"PP-R给水管S4", 14}, {"PE-X给水管S3.2", 36}, {"PVC-C给水管SDR9", 6},
        {"PE给水管PN1.6MPa", 31}, {"ABS给水管PN1.0MPa", 15}, {"PVC-U给水管PN0.6MPa", 19},
    };
    // indexOf returns −1 unless the preset is an exact item text, so each pair checks both the
    // value and the spelling of its row.
    for (const auto& [material, row] : expected)
        EXPECT_EQ(list.indexOf(wallConductivityPreset(QString::fromUtf8(material))), row) << material;
    // The lookup matches case-sensitively: the lower-case name finds no material.
    EXPECT_TRUE(wallConductivityPreset("pp-r给水管S4").isEmpty());
}

TEST(InsulationData, TracingTables) {
    ASSERT_EQ(TracingEnvironmentTable().size(), 2u);
    EXPECT_STREQ(TracingEnvironmentTable()[1].name, "地沟、室内");
    EXPECT_STREQ(TracingEnvironmentTable()[1].surfaceCoefficient, "11.63");
    ASSERT_EQ(TracingPipeSizeTable().size(), 30u);
    EXPECT_STREQ(TracingPipeSizeTable()[0].size, "DN15");
    EXPECT_STREQ(TracingPipeSizeTable()[0].outsideDiameter, "21.25");
    EXPECT_STREQ(TracingPipeSizeTable()[10].size, "DN150");
    EXPECT_STREQ(TracingPipeSizeTable()[10].outsideDiameter, "159");
    EXPECT_STREQ(TracingPipeSizeTable()[29].size, "DN2000");
    EXPECT_STREQ(TracingPipeSizeTable()[29].outsideDiameter, "2020");
    // The steel sizes of the catalogue, without its DN1100 and DN1700 if it had them.
    const auto steel = qm::SteelPipeSizeTable();
    int matched = 0;
    // Every label match is summed, so the count equals 30 when each tracing size occurs once among
    // the catalogue's steel sizes.
    for (const auto& row : TracingPipeSizeTable()) {
        for (const auto& s : steel)
            matched += QString::fromUtf8(s.sizeLabel) == QString::fromUtf8(row.size);
    }
    EXPECT_EQ(matched, 30);
    // Twenty thicknesses, running from 5 to 100.
    EXPECT_EQ(TracingThicknessList().size(), 20);
    EXPECT_EQ(TracingThicknessList().first(), "5");
    EXPECT_EQ(TracingThicknessList().last(), "100");
}
