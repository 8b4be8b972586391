/*
 * Checks the chamber catalogue functions: wall thickness by span, meter chamber outer sizes,
 * proposals of meter and valve chambers by pipe size with arrangement or type, and valve chamber
 * outer diameters.
 */
#include "catalogues/chambers.h"

#include <gtest/gtest.h>

using namespace qm::catalogues;

TEST(ChamberWalls, ThicknessStepsUpAtTwoAndThreeAndAHalfMetres) {
    // The pairs at 1999/2000 and 3499/3500 pin each step to its lower bound: below 2000 gives 240,
    // from 2000 to below 3500 gives 370, from 3500 gives 490.
    const std::pair<double, int> cases[] = {{1000, 240}, {1999, 240}, {2000, 370}, {3250, 370},
                                            {3499, 370}, {3500, 490}, {5000, 490}};
    for (const auto& [span, thickness] : cases)
        EXPECT_EQ(chamberWallThickness(span), thickness) << span;
}

// Outer width = B + 2 × wall chosen by L; outer length = L + 2 × wall chosen by B.
TEST(MeterChamber, OuterSizeTakesEachWallPairFromTheOtherSpan) {
    struct Case {
        const char* size;
        int byWidth, byLength;
        const char* outer;
    };
    // In 1500×3500 the 1500 width gives 240 and the 3500 length gives 490. The outer size is 1500
    // + 2 × 490 = 2480 by 3500 + 2 × 240 = 3980.
    const Case cases[] = {
        {"1000×1250", 240, 240, "1480×1730"}, {"2000×3250", 370, 370, "2740×3990"},
        {"1500×3500", 240, 490, "2480×3980"}, {"2250×5000", 370, 490, "3230×5740"},
        {"1500×3000", 240, 370, "2240×3480"}, {"1250×2000", 240, 370, "1990×2480"},
    };
    for (const Case& c : cases) {
        const MeterChamberDimensions d = meterChamberDimensions(QString::fromUtf8(c.size));
        EXPECT_EQ(d.effective, QString::fromUtf8(c.size));
        EXPECT_EQ(d.wallByWidth, c.byWidth) << c.size;
        EXPECT_EQ(d.wallByLength, c.byLength) << c.size;
        EXPECT_EQ(d.outer, QString::fromUtf8(c.outer)) << c.size;
    }
}

TEST(MeterChamber, ProposalByPipeSizeAndArrangement) {
    EXPECT_EQ(proposedMeterChamber("DN50", MeterArrangement::NoBypassNoCheck), "1000×1250");
    EXPECT_EQ(proposedMeterChamber("DN50", MeterArrangement::BypassWithCheck), "1250×2000");
    EXPECT_EQ(proposedMeterChamber("DN150", MeterArrangement::BypassNoCheck), "1750×2750");
    EXPECT_EQ(proposedMeterChamber("DN300", MeterArrangement::NoBypassWithCheck), "1250×3000");
    EXPECT_EQ(proposedMeterChamber("DN400", MeterArrangement::BypassWithCheck), "2250×5000");
    // A pipe size without a proposal yields an empty string.
    EXPECT_EQ(proposedMeterChamber("DN65", MeterArrangement::NoBypassNoCheck), "");
    // Every proposal is an entry of the chamber list, and only 1500×3000 is never proposed.
    QStringList unproposed = meterChamberSizes();
    for (const QString& pipe : meterChamberPipeSizes()) {
        for (auto a : {MeterArrangement::NoBypassNoCheck, MeterArrangement::NoBypassWithCheck,
                       MeterArrangement::BypassNoCheck, MeterArrangement::BypassWithCheck}) {
            const QString chamber = proposedMeterChamber(pipe, a);
            EXPECT_TRUE(meterChamberSizes().contains(chamber)) << pipe.toStdString();
            unproposed.removeAll(chamber);
        }
    }
    EXPECT_EQ(unproposed, QStringList{"1500×3000"});
}

TEST(ValveChamber, ProposalByTypeAndPipeSize) {
    struct Case {
        ValveChamberType type;
        const char* pipe;
        const char* chamber;
    };
    // The same pipe can take a different chamber by type: DN250×100 is Φ1800 as a tee and Φ2000 as
    // a cross. DN50 has no straight proposal, and "DN 80×80" keeps its space.
    const Case cases[] = {
        {ValveChamberType::Straight, "DN80", "Φ1200"},  {ValveChamberType::Straight, "DN150", "Φ1200"},
        {ValveChamberType::Straight, "DN250", "Φ1400"}, {ValveChamberType::Straight, "DN300", "Φ1600"},
        {ValveChamberType::Straight, "DN350", "Φ1800"}, {ValveChamberType::Straight, "DN400", "Φ1800"},
        {ValveChamberType::Straight, "DN50", ""},
        {ValveChamberType::Tee, "DN 80×80", "Φ1400"},   {ValveChamberType::Tee, "DN150×80", "Φ1600"},
        {ValveChamberType::Tee, "DN200×200", "Φ1600"},  {ValveChamberType::Tee, "DN250×100", "Φ1800"},
        {ValveChamberType::Tee, "DN300×150", "Φ1800"},  {ValveChamberType::Tee, "DN300×200", "Φ2000"},
        {ValveChamberType::Tee, "DN300×300", "Φ2000"},
        {ValveChamberType::Cross, "DN 80×80", "Φ1400"}, {ValveChamberType::Cross, "DN150×80", "Φ1400"},
        {ValveChamberType::Cross, "DN200×100", "Φ1600"}, {ValveChamberType::Cross, "DN250×100", "Φ2000"},
        {ValveChamberType::Cross, "DN300×100", "Φ2200"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(proposedValveChamber(c.type, QString::fromUtf8(c.pipe)), QString::fromUtf8(c.chamber)) << c.pipe;
}

TEST(ValveChamber, OuterDiameterAddsFourHundredAndEighty) {
    // 1200 + 480 = 1680 and 2800 + 480 = 3280.
    EXPECT_EQ(valveChamberOuter("Φ1200"), "Φ1680");
    EXPECT_EQ(valveChamberOuter("Φ2800"), "Φ3280");
}
