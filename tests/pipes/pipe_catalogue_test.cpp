/*
 * Pins the pipe size catalogue row by row: the material names in order, each material's row count
 * with its first and last rows, the column texts exactly as stored, and the labelling and ordering
 * rules every row follows. Water rows carry a size label, an inner diameter and an outer diameter;
 * drain rows carry a plain size and an inner diameter, with the outer diameter left empty.
 * Materials are addressed by their index in catalogue order, and an index out of range gives empty
 * results.
 */
#include "pipes/pipe_catalogue.h"

#include <gtest/gtest.h>

#include <string>

using namespace qm;

namespace {

// Expected shape of one material: its name, its row count, and its first and last rows.
struct MaterialCase {
    const char* name;
    int rows;
    PipeSizeRow first;
    PipeSizeRow last;
};

// All three columns are compared as C strings, so "26.00" and "26" count as different values.
void expectRow(const PipeSizeRow& actual, const PipeSizeRow& expected, const std::string& where) {
    EXPECT_STREQ(actual.sizeLabel, expected.sizeLabel) << where;
    EXPECT_STREQ(actual.innerDiameter, expected.innerDiameter) << where;
    EXPECT_STREQ(actual.outerDiameter, expected.outerDiameter) << where;
}

// Name, row count, first and last row of every water-supply material, in catalogue order.
const MaterialCase kWaterCases[] = {
    {"衬塑钢管", 18, {"DN15", "12.7", "21.3"}, {"DN500", "493", "525"}},
    {"涂塑钢管", 18, {"DN15", "15.1", "21.3"}, {"DN500", "500", "525"}},
    {"普通钢管", 30, {"DN15", "14.75", "21.25"}, {"DN2000", "2000", "2020"}},
    {"不锈钢管", 14, {"DN15", "13.8", "15"}, {"DN300", "317", "325"}},
    {"铝塑复合管", 5, {"De20", "15", "20"}, {"De50", "42", "50"}},
    {"建筑给水铜管", 14, {"DN15", "14.5", "16"}, {"DN300", "315", "325"}},
    {"球墨给水铸铁管", 19, {"DN80", "85", "98"}, {"DN1400", "1427.8", "1462"}},
    {"PP-R给水管S5", 12, {"De20", "16", "20"}, {"De160", "130.8", "160"}},
    {"PP-R给水管S4", 12, {"De20", "15.4", "20"}, {"De160", "126", "160"}},
    {"PP-R给水管S3.2", 12, {"De20", "14.4", "20"}, {"De160", "116.2", "160"}},
    {"PP-R给水管S2.5", 12, {"De20", "13.2", "20"}, {"De160", "106.8", "160"}},
    {"PP-R给水管S2", 12, {"De20", "11.8", "20"}, {"De160", "95.8", "160"}},
    {"PE-X给水管S6.3", 6, {"De20", "16.2", "20"}, {"De63", "53.6", "63"}},
    {"PE-X给水管S5", 6, {"De20", "16", "20"}, {"De63", "51.4", "63"}},
    {"PE-X给水管S4", 6, {"De20", "15.4", "20"}, {"De63", "48.8", "63"}},
    {"PE-X给水管S3.2", 6, {"De20", "14.4", "20"}, {"De63", "45.8", "63"}},
    {"PVC-C给水管SDR9", 12, {"De20", "15.4", "20"}, {"De160", "124.2", "160"}},
    {"PVC-C给水管SDR11", 12, {"De20", "16", "20"}, {"De160", "130.8", "160"}},
    {"PVC-C给水管SDR13.5", 12, {"De20", "16", "20"}, {"De160", "136.4", "160"}},
    {"PE给水管PN0.6MPa", 16, {"De110", "101.6", "110"}, {"De630", "581.8", "630"}},
    {"PE给水管PN0.8MPa", 17, {"De90", "81.4", "90"}, {"De630", "570", "630"}},
    {"PE给水管PN1.0MPa", 18, {"De75", "66", "75"}, {"De630", "555.2", "630"}},
    {"PE给水管PN1.25MPa", 19, {"De63", "53.6", "63"}, {"De630", "537.4", "630"}},
    {"PE给水管PN1.6MPa", 24, {"De20", "15.4", "20"}, {"De630", "515.6", "630"}},
    {"ABS给水管PN0.6MPa", 17, {"De32", "28", "32"}, {"De400", "367.6", "400"}},
    {"ABS给水管PN1.0MPa", 19, {"De20", "16", "20"}, {"De400", "350", "400"}},
    {"ABS给水管PN1.6MPa", 14, {"De20", "15.6", "20"}, {"De200", "156", "200"}},
    {"PVC-U给水管PN0.6MPa", 10, {"De63", "59", "63"}, {"De315", "296.6", "315"}},
    {"PVC-U给水管PN1.0MPa", 12, {"De40", "36", "40"}, {"De315", "267.6", "315"}},
    {"PVC-U给水管PN1.6MPa", 15, {"De20", "16", "20"}, {"De315", "277.6", "315"}},
    {"钢丝网骨架PE复合管PN1.0MPa", 7, {"De110", "99", "110"}, {"De315", "292", "315"}},
    {"钢丝网骨架PE复合管PN1.6MPa", 11, {"De50", "41", "50"}, {"De315", "289", "315"}},
    {"钢丝网骨架PE复合管PN2.0MPa", 11, {"De50", "40", "50"}, {"De315", "289", "315"}},
};

// Drain cases leave the outer diameter empty.
const MaterialCase kDrainCases[] = {
    {"混凝土圆管", 33, {"200", "200", ""}, {"3000", "3000", ""}},
    {"铸铁排水管", 8, {"50", "49.8", ""}, {"300", "304.8", ""}},
    {"PVC-U平壁管", 12, {"50", "46", ""}, {"630", "593.2", ""}},
    {"PVC-U加筋管", 4, {"225", "224", ""}, {"500", "492.1", ""}},
    {"PVC-U双壁波纹管", 19, {"160", "135", ""}, {"1200", "1037", ""}},
    {"PVC-U钢塑复合缠绕管", 10, {"200", "195", ""}, {"1200", "1185", ""}},
    {"PE双壁波纹管", 17, {"160", "134", ""}, {"3000", "2800", ""}},
    {"PE缠绕结构壁管", 11, {"150", "145", ""}, {"1200", "1185", ""}},
};

// Checks a whole catalogue against its case table, in order, plus the sum of all row counts.
template <std::size_t N>
void expectMaterials(const MaterialCase (&cases)[N], std::span<const PipeMaterialRows> catalogue, int totalRows) {
    // A failed ASSERT here leaves only this helper, not the calling test, and it keeps
    // catalogue[i] within range below.
    ASSERT_EQ(catalogue.size(), N);
    int total = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const MaterialCase& c = cases[i];
        const PipeMaterialRows& m = catalogue[i];
        const std::string where = std::to_string(i) + " " + c.name;
        EXPECT_STREQ(m.name, c.name) << where;
        // The row count is asserted before front() and back(), so an empty material never reaches
        // them.
        ASSERT_EQ(int(m.rows.size()), c.rows) << where;
        expectRow(m.rows.front(), c.first, where + " first row");
        expectRow(m.rows.back(), c.last, where + " last row");
        total += int(m.rows.size());
    }
    // The totals 448 for water and 114 for drain are the sums of the counts in the case tables.
    EXPECT_EQ(total, totalRows);
}

// Finds a water row by exact label; on a miss it records a failure and returns a static empty row,
// so the caller's string checks still get a live reference.
const PipeSizeRow& rowWithLabel(int material, const char* label) {
    for (const PipeSizeRow& row : waterPipeRows(material))
        if (std::string(row.sizeLabel) == label)
            return row;
    static const PipeSizeRow none{"", "", ""};
    ADD_FAILURE() << "no row " << label << " in material " << material;
    return none;
}

} // namespace

TEST(PipeCatalogue, WaterMaterialsInOrderWithTheirRowCountsAndEndRows) {
    expectMaterials(kWaterCases, waterPipeCatalogue(), 448);
}

TEST(PipeCatalogue, DrainMaterialsInOrderWithTheirRowCountsAndEndRows) {
    expectMaterials(kDrainCases, drainPipeCatalogue(), 114);
}

// Index lookup is an exact, case-sensitive name match that returns -1 on a miss; an index past
// either end gives an empty row span.
TEST(PipeCatalogue, MaterialListsAndIndexLookup) {
    const QStringList water = WaterPipeMaterials();
    ASSERT_EQ(water.size(), 33);
    EXPECT_EQ(water.front(), QStringLiteral("衬塑钢管"));
    EXPECT_EQ(water.back(), QStringLiteral("钢丝网骨架PE复合管PN2.0MPa"));
    const QStringList drain = DrainPipeMaterials();
    ASSERT_EQ(drain.size(), 8);
    EXPECT_EQ(drain[6], QStringLiteral("PE双壁波纹管"));

    EXPECT_EQ(waterPipeMaterialIndex(QStringLiteral("普通钢管")), 2);
    EXPECT_EQ(waterPipeMaterialIndex(QStringLiteral("pp-r给水管S5")), -1); // exact, case-sensitive
    EXPECT_EQ(waterPipeMaterialIndex(QStringLiteral("衬树脂铸铁管")), -1);
    EXPECT_EQ(drainPipeMaterialIndex(QStringLiteral("混凝土圆管")), 0);
    EXPECT_TRUE(waterPipeRows(33).empty());
    EXPECT_TRUE(waterPipeRows(-1).empty());
    EXPECT_TRUE(drainPipeRows(8).empty());
}

// Each column comes back as the stored text, so the number of decimals, trailing zeros included,
// varies from row to row.
TEST(PipeCatalogue, ColumnsComeBackAsStoredTexts) {
    const QStringList labels = waterPipeSizeLabels(2);
    const QStringList inner = waterPipeInnerDiameters(2);
    const QStringList outer = waterPipeOuterDiameters(2);
    ASSERT_EQ(labels.size(), 30);
    ASSERT_EQ(inner.size(), 30);
    ASSERT_EQ(outer.size(), 30);
    EXPECT_EQ(inner[2], QStringLiteral("26.00"));  // trailing zeros kept
    EXPECT_EQ(outer[2], QStringLiteral("33.5"));
    EXPECT_EQ(inner[15], QStringLiteral("406.00")); // DN400, two decimals
    EXPECT_EQ(inner[16], QStringLiteral("458"));    // DN450, none
    EXPECT_EQ(outer[4], QStringLiteral("48"));
    EXPECT_EQ(drainPipeInnerDiameters(1)[2], QStringLiteral("100.08"));
    // At index 20 of drain material 0 the size is 1650 and the inner diameter 1640, so the two
    // columns are not always equal.
    EXPECT_EQ(drainPipeSizes(0)[20], QStringLiteral("1650"));
    EXPECT_EQ(drainPipeInnerDiameters(0)[20], QStringLiteral("1640"));
    // Index 40 is past the 33 water materials, so the list is empty.
    EXPECT_TRUE(waterPipeSizeLabels(40).isEmpty());
}

// SteelPipeSizeTable views the rows of water index 2: the same size and the same data pointer.
TEST(PipeCatalogue, SteelPipeSizeTableIsTheOrdinarySteelRows) {
    const auto steel = SteelPipeSizeTable();
    ASSERT_EQ(steel.size(), 30u);
    EXPECT_EQ(steel.data(), waterPipeRows(2).data());
}

// Single values of named rows, found by label so that they do not depend on row positions.
TEST(PipeCatalogue, IrregularValuesAreKeptAsListed) {
    EXPECT_STREQ(rowWithLabel(6, "DN800").innerDiameter, "758");
    EXPECT_STREQ(rowWithLabel(28, "De315").innerDiameter, "267.6");
    EXPECT_STREQ(rowWithLabel(8, "De160").innerDiameter, "126");
    EXPECT_STREQ(rowWithLabel(9, "De63").innerDiameter, "45.62");
    EXPECT_STREQ(rowWithLabel(15, "De63").innerDiameter, "45.8");
    EXPECT_STREQ(rowWithLabel(16, "De160").innerDiameter, "124.2");
}

TEST(PipeCatalogue, LabelKindsOuterDiametersAndAscendingSizes) {
    const auto materials = waterPipeCatalogue();
    for (std::size_t m = 0; m < materials.size(); ++m) {
        // Water indices 0 to 3, 5 and 6 use DN labels and the rest use De; for a De row the outer
        // diameter text equals the number after the prefix.
        const bool metal = m <= 3 || m == 5 || m == 6; // not 4, 铝塑复合管
        // Starting from 0 means the first size has to be positive, and each later size has to be
        // strictly larger than the one before it.
        double previous = 0;
        for (const PipeSizeRow& row : materials[m].rows) {
            const QString label = sizeLabel(row);
            EXPECT_EQ(label.left(2), metal ? QStringLiteral("DN") : QStringLiteral("De")) << m << " " << row.sizeLabel;
            if (!metal) {
                EXPECT_EQ(outerDiameter(row), label.mid(2)) << m << " " << row.sizeLabel;
            }
            const double n = label.mid(2).toDouble();
            EXPECT_GT(n, previous) << m << " " << row.sizeLabel;
            previous = n;
        }
    }
    for (const PipeMaterialRows& m : drainPipeCatalogue()) {
        double previous = 0;
        for (const PipeSizeRow& row : m.rows) {
            // Drain labels are bare numbers, so the whole label is parsed, not the part after a
            // prefix.
            const double n = QString::fromUtf8(row.sizeLabel).toDouble();
            EXPECT_GT(n, previous) << m.name << " " << row.sizeLabel;
            EXPECT_STREQ(row.outerDiameter, "");
            previous = n;
        }
    }
}
