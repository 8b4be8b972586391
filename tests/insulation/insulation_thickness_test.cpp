#include "insulation/insulation_data.h"
#include "insulation/insulation_thickness.h"

#include <gtest/gtest.h>

using namespace qm::insulation;

namespace {

// 岩棉 on the 衬塑钢管 DN50 row (60.3/49.7 mm) with a wall conductivity of 50.
ThicknessInputs rockWoolPipe(int insulationCase, const char* medium, const char* ambient, double allowedLoss) {
    ThicknessInputs in;
    in.insulationCase = insulationCase;
    in.medium = QString::fromUtf8(medium);
    in.ambient = QString::fromUtf8(ambient);
    in.dewPoint = QStringLiteral("29");
    in.surfaceCoefficient = insulationCase % 2 == 0 ? 11.63 : 23.26;
    in.allowedLoss = allowedLoss;
    in.conductivityAtZero = 0.036;
    in.conductivityRise = 0.00018;
    in.condensationFactor = 1;
    in.wallConductivity = 50;
    in.outerDiameter = 60.3;
    in.innerDiameter = 49.7;
    in.candidates = ThicknessCandidateList();
    return in;
}

// 泡沫橡塑（PVC/NBR） against condensation, same pipe row.
ThicknessInputs rubberFoam(int insulationCase, const char* medium, const char* ambient, const char* dewPoint) {
    ThicknessInputs in = rockWoolPipe(insulationCase, medium, ambient, 0);
    in.surfaceCoefficient = 8.141;
    in.conductivityAtZero = 0.038;
    in.conductivityRise = 0.00012;
    in.dewPoint = QString::fromUtf8(dewPoint);
    return in;
}

} // namespace

// Ts = 20 + 80/(1 + 11.63·0.0603·ln(60.3/49.7)/100) = 99.891; T2 = 20 + 93/11.63 = 27.9966;
// λ = 0.036 + 0.00018·(99.891 + 27.9966)/2 = 0.047510. N = 2λ(79.891·1.25/93 − 1/11.63) = 0.093909;
// P at 30 mm (D1 120.3) = 0.0831, at 35 mm (D1 130.3) = 0.10074: 35 mm is the first that passes.
TEST(InsulationThickness, PipeByHeatLossTakesTheFirstCandidateThatPasses) {
    const ThicknessResult r = insulationThickness(rockWoolPipe(0, "100", "20", 93));
    EXPECT_EQ(r.outcome, ThicknessOutcome::Found);
    EXPECT_EQ(r.thickness, "35");
    EXPECT_EQ(r.outerSurfaceTemperature, "26.01");
    EXPECT_EQ(r.insulationConductivity, "0.0475");
    EXPECT_EQ(r.heatLoss, "69.92");
    EXPECT_EQ(r.surfaceTemperature, "99.89");
    EXPECT_EQ(r.insulatedDiameter, "130.3");
}

// λ = 0.036 + 0.00018·(100 + 27.9966)/2 = 0.047520; N = 1000λ(80·1.25/93 − 1/11.63) = 47.01 mm.
TEST(InsulationThickness, EquipmentByHeatLossComparesTheThicknessItself) {
    const ThicknessResult r = insulationThickness(rockWoolPipe(2, "100", "20", 93));
    EXPECT_EQ(r.outcome, ThicknessOutcome::Found);
    EXPECT_EQ(r.thickness, "50");
    EXPECT_EQ(r.outerSurfaceTemperature, "28.00");
    EXPECT_EQ(r.insulationConductivity, "0.0475");
    EXPECT_EQ(r.heatLoss, "70.29");
    EXPECT_EQ(r.surfaceTemperature, "100.00");
    EXPECT_EQ(r.insulatedDiameter, "");
}

// Ts = 30 − 25/(1 + 8.141·0.0603·ln(60.3/49.7)/100) = 5.0237; λ = 0.038 + 0.00012·(5.0237 + 30)/2 = 0.040101;
// N = (25 − 5.0237)·2λ/(8.141·5) = 0.03936; P at 15 mm (D1 90.3) = 0.03646, at 20 mm (D1 100.3) = 0.05104.
TEST(InsulationThickness, PipeAgainstCondensation) {
    const ThicknessResult r = insulationThickness(rubberFoam(4, "5", "30", "25"));
    EXPECT_EQ(r.outcome, ThicknessOutcome::Found);
    EXPECT_EQ(r.thickness, "20");
    EXPECT_EQ(r.outerSurfaceTemperature, "30.00");
    EXPECT_EQ(r.insulationConductivity, "0.0401");
    EXPECT_EQ(r.surfaceTemperature, "5.02");
    EXPECT_EQ(r.insulatedDiameter, "100.3");
    EXPECT_EQ(r.heatLoss, "");
}

// λ = 0.038 + 0.00012·(5 + 30)/2 = 0.0401; N = 20·0.0401·1000/(8.141·5) = 19.70 mm.
TEST(InsulationThickness, EquipmentAgainstCondensation) {
    const ThicknessResult r = insulationThickness(rubberFoam(5, "5", "30", "25"));
    EXPECT_EQ(r.thickness, "20");
    EXPECT_EQ(r.outerSurfaceTemperature, "30.00");
    EXPECT_EQ(r.insulationConductivity, "0.0401");
    EXPECT_EQ(r.surfaceTemperature, "5.00");
    EXPECT_EQ(r.insulatedDiameter, "");
}

TEST(InsulationThickness, NoLayerWhenTheMediumOrDewPointIsAtTheAmbientTemperature) {
    for (int insulationCase : {0, 1, 2, 3}) {
        const ThicknessResult r = insulationThickness(rockWoolPipe(insulationCase, "20", "20", 19.3));
        EXPECT_EQ(r.outcome, ThicknessOutcome::NotNeeded) << insulationCase;
        EXPECT_EQ(r.thickness, "0");
        EXPECT_EQ(r.outerSurfaceTemperature, "");
        EXPECT_EQ(r.heatLoss, "");
        EXPECT_EQ(r.insulatedDiameter, "");
        EXPECT_EQ(r.surfaceTemperature, "20.00");
        EXPECT_FALSE(r.insulationConductivity.isEmpty());
    }
}

// A medium at 5 ℃ equal to the air still needs no division by its zero [Q].
TEST(InsulationThickness, FiveDegreeMediumAtAmbientIsStillNoLayer) {
    const ThicknessResult r = insulationThickness(rockWoolPipe(0, "5", "5", 0));
    EXPECT_EQ(r.outcome, ThicknessOutcome::NotNeeded);
    EXPECT_EQ(r.thickness, "0");
}

TEST(InsulationThickness, HeatLossMethodRefusesAZeroAllowedLoss) {
    for (int insulationCase : {0, 1, 2, 3}) {
        const ThicknessResult r = insulationThickness(rockWoolPipe(insulationCase, "5", "-10", 0));
        EXPECT_EQ(r.outcome, ThicknessOutcome::NoAllowedLoss) << insulationCase;
        EXPECT_EQ(r.thickness, "");
    }
}

// Outdoor equipment, 10 ℃ medium at −50 ℃: N = 1000·0.0307·(60·1.25/6.4 − 1/23.26) ≈ 358 mm.
TEST(InsulationThickness, NoCandidateLeavesNoThicknessShown) {
    const ThicknessResult equipment = insulationThickness(rockWoolPipe(3, "10", "-50", 6.4));
    EXPECT_EQ(equipment.outcome, ThicknessOutcome::NoCandidate);
    EXPECT_EQ(equipment.thickness, "");
    EXPECT_EQ(equipment.heatLoss, "");
    EXPECT_EQ(equipment.surfaceTemperature, "10.00");
    EXPECT_EQ(equipment.outerSurfaceTemperature, "-49.72"); // −50 + 6.4/23.26
    EXPECT_FALSE(equipment.insulationConductivity.isEmpty());

    // The same outdoors around the DN500 row (525/493 mm): at 200 mm P = 0.52 m against N = 0.76 m.
    ThicknessInputs large = rockWoolPipe(1, "10", "-50", 6.4);
    large.outerDiameter = 525;
    large.innerDiameter = 493;
    const ThicknessResult pipe = insulationThickness(large);
    EXPECT_EQ(pipe.outcome, ThicknessOutcome::NoCandidate);
    EXPECT_EQ(pipe.thickness, "");
    EXPECT_EQ(pipe.insulatedDiameter, "");

    // Ambient just above the dew point: N = 24·0.0391·1000/(8.141·0.5) = 230 mm.
    const ThicknessResult humid = insulationThickness(rubberFoam(5, "5", "29.5", "29"));
    EXPECT_EQ(humid.outcome, ThicknessOutcome::NoCandidate);
    EXPECT_EQ(humid.thickness, "");
}

// Pipe, 30 ℃ medium in 35 ℃ air, dew point 25 ℃: Ts ≈ 30.005 > Td, N < 0 = P of the "0" candidate.
TEST(InsulationThickness, SurfaceAboveTheDewPointNeedsNoLayer) {
    const ThicknessResult r = insulationThickness(rubberFoam(4, "30", "35", "25"));
    EXPECT_EQ(r.outcome, ThicknessOutcome::Found);
    EXPECT_EQ(r.thickness, "0");
    EXPECT_EQ(r.insulatedDiameter, "60.3");
}

// Air at or below its dew point (the load defaults: ambient 5, dew point 29): condensation is certain,
// so no thickness is given, whatever the medium.
TEST(InsulationThickness, DewPointAtOrAboveTheAirGivesNoThickness) {
    const char* cases[][3] = {{"15", "5", "29"}, {"60", "25.5", "25.5"}, {"5", "30", "30"}};
    for (int insulationCase : {4, 5}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(insulationCase) + " " + c[0] + " " + c[1] + " " + c[2]);
            const ThicknessResult r = insulationThickness(rubberFoam(insulationCase, c[0], c[1], c[2]));
            EXPECT_EQ(r.outcome, ThicknessOutcome::CondensationCertain);
            EXPECT_EQ(r.thickness, "");
            EXPECT_EQ(r.outerSurfaceTemperature, "");
            EXPECT_EQ(r.heatLoss, "");
            EXPECT_EQ(r.insulatedDiameter, "");
        }
    }
}

// Medium colder than the air: N < 0, the first candidate passes and the heat loss is a gain.
TEST(InsulationThickness, ColderMediumGivesNoLayerAndANegativeLoss) {
    const ThicknessResult pipe = insulationThickness(rockWoolPipe(0, "10", "30", 6.4));
    EXPECT_EQ(pipe.thickness, "0");
    EXPECT_TRUE(pipe.heatLoss.startsWith('-')) << pipe.heatLoss.toStdString();
    // With D1 = D0 the outer surface is the bare pipe's surface.
    EXPECT_EQ(pipe.outerSurfaceTemperature, pipe.surfaceTemperature);

    // Equipment: q = −20/(1/11.63) = −232.60; the outer surface keeps Ta + [Q]/αs = 30.55.
    const ThicknessResult equipment = insulationThickness(rockWoolPipe(2, "10", "30", 6.4));
    EXPECT_EQ(equipment.thickness, "0");
    EXPECT_EQ(equipment.heatLoss, "-232.60");
    EXPECT_EQ(equipment.outerSurfaceTemperature, "30.55");
}
