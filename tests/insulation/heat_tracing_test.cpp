/*
 * Checks tracingPower, the calculation behind the heat-tracing window. From a TracingInputs it
 * derives the insulation conductivity λ = λ0 + b·(medium + ambient)/2 and the tracing power per
 * metre of pipe or per square metre of equipment. Both come back as four-decimal texts in optional
 * fields beside an ok flag. The defaults helper builds the window's initial inputs with only the
 * ambient text varied, and each test changes a few fields from there. Valid inputs must give ok
 * and both texts; an unparsable ambient, a λ at or below zero, an ambient below absolute zero or
 * an overflowing power must give neither text and ok false.
 */
#include "insulation/heat_tracing.h"

#include <gtest/gtest.h>

using namespace qm::insulation;

namespace {

// 泡沫橡塑（PVC/NBR）, 5 mm, outdoors, DN15 (D0 21.25), medium 5 ℃: the window's defaults.
TracingInputs defaults(const char* ambient = "-11.7") {
    TracingInputs in;
    in.medium = 5;
    // The ambient stays text, as it is typed in the window, so tracingPower itself must parse it
    // and refuse what is no number; every other input is already a double.
    in.ambient = QString::fromUtf8(ambient);
    in.conductivityAtZero = 0.038;
    in.conductivityRise = 0.00012;
    in.pipe = true;
    // With the 5 mm thickness this gives the insulated diameter D1 = 21.25 + 2·5 = 31.25 that the
    // pipe formula uses.
    in.outsideDiameter = 21.25;
    in.thickness = 5;
    in.surfaceCoefficient = 23.26;
    return in;
}

} // namespace

// λ = 0.038 + 0.00012·(5 − 11.7)/2 = 0.037598.
// Pipe: D1 = 31.25, q = 8.168134·16.7/(ln(31.25/21.25)/0.037598 + 2000/(23.26·31.25)) = 10.4856 W/m.
// Equipment: q = 1.3·16.7/(0.005/0.037598 + 1/23.26) = 123.3677 W/m².
// 岩棉, 30 mm, DN100 (114), 60 ℃ against −20 ℃: λ = 0.036 + 0.00018·20 = 0.0396, q = 58.4881 W/m.
TEST(HeatTracing, PowerPerMetreOfPipeOrSquareMetreOfEquipment) {
    // The expected texts are compared exactly, so they must carry the four decimals the results
    // are formatted with, e.g. "0.0000" rather than "0".
    struct Case {
        const char* name;
        TracingInputs in;
        const char* conductivity;
        const char* power;
    };
    TracingInputs equipment = defaults();
    equipment.pipe = false;
    TracingInputs rockWool = defaults("-20");
    rockWool.medium = 60;
    rockWool.conductivityAtZero = 0.036;
    rockWool.conductivityRise = 0.00018;
    rockWool.outsideDiameter = 114;
    rockWool.thickness = 30;
    TracingInputs cold = defaults();
    cold.medium = -25;
    TracingInputs level = defaults("5");
    // The cold case gives a negative power, with λ = 0.038 + 0.00012·(−25 − 11.7)/2 = 0.035798,
    // and the level case gives exactly zero because the temperature difference is 0; both still
    // count as ok.
    const Case cases[] = {
        {"defaults", defaults(), "0.0376", "10.4856"},
        {"equipment", equipment, "0.0376", "123.3677"},
        {"rock wool DN100", rockWool, "0.0396", "58.4881"},
        {"medium colder than the air", cold, "0.0358", "-8.0324"},
        {"medium at the air temperature", level, "0.0386", "0.0000"},
    };
    for (const Case& c : cases) {
        const TracingResult r = tracingPower(c.in);
        EXPECT_TRUE(r.ok) << c.name;
        // value_or keeps an absent text from throwing and turns it into a comparison failure that
        // shows "none".
        EXPECT_EQ(r.conductivity.value_or("none"), c.conductivity) << c.name;
        EXPECT_EQ(r.power.value_or("none"), c.power) << c.name;
    }
}

// The power comes from the 15-digit λ, not from its four-decimal text: with 0.0376 it would be 10.4861.
TEST(HeatTracing, PowerUsesTheUnroundedConductivity) {
    // λ0 = 0.0376 with no rise feeds exactly the displayed λ into the formula, so the two expected
    // powers differ only by the rounding of λ.
    TracingInputs rounded = defaults();
    rounded.conductivityAtZero = 0.0376;
    rounded.conductivityRise = 0;
    EXPECT_EQ(tracingPower(rounded).power.value_or(""), "10.4861");
    EXPECT_EQ(tracingPower(defaults()).power.value_or(""), "10.4856");
}

TEST(HeatTracing, AmbientThatIsNoNumberGivesNothing) {
    // Each text is made only of signs, points, digits or a space, yet spells no complete number.
    for (const char* text : {"-", ".", "5-", "--5", "1..2", "-.", " "}) {
        const TracingResult r = tracingPower(defaults(text));
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.conductivity) << text;
        EXPECT_FALSE(r.power) << text;
    }
}

// λ0 0.5, b 0.125 and a mean temperature of −4 ℃ give λ = 0; a lower mean a negative λ: refused.
TEST(HeatTracing, ConductivityAtOrBelowZeroGivesNothing) {
    // With medium 0 the mean temperature is ambient/2: −8 gives λ = 0.5 + 0.125·(−4) = 0 exactly,
    // and −20 gives λ = 0.5 − 1.25 = −0.75.
    for (const char* ambient : {"-8", "-20"}) {
        TracingInputs in = defaults(ambient);
        in.medium = 0;
        in.conductivityAtZero = 0.5;
        in.conductivityRise = 0.125;
        // Both geometries must refuse, since λ divides the logarithm term for a pipe and the
        // thickness term for equipment alike.
        for (bool pipe : {true, false}) {
            SCOPED_TRACE(std::string(ambient) + (pipe ? " pipe" : " equipment"));
            in.pipe = pipe;
            const TracingResult r = tracingPower(in);
            EXPECT_FALSE(r.ok);
            EXPECT_FALSE(r.conductivity);
            EXPECT_FALSE(r.power);
        }
    }
}

// Below −273.15 ℃ there is no air temperature: refused, also where λ would still be positive.
TEST(HeatTracing, AmbientBelowAbsoluteZeroGivesNothing) {
    for (const char* ambient : {"-273.16", "-300", "-1000"}) {
        TracingInputs in = defaults(ambient);
        // Medium 80 keeps λ positive for −273.16 and −300 (for −300: 0.038 + 0.00012·(−110) =
        // 0.0248), so those two are refused by the absolute-zero check and not by the λ check.
        in.medium = 80;
        const TracingResult r = tracingPower(in);
        EXPECT_FALSE(r.ok) << ambient;
        EXPECT_FALSE(r.conductivity) << ambient;
        EXPECT_FALSE(r.power) << ambient;
    }
    // At absolute zero itself: λ = 0.038 + 0.00012·(5 − 273.15)/2 = 0.021911 > 0.
    const TracingResult r = tracingPower(defaults("-273.15"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.conductivity.value_or(""), "0.0219");
}

TEST(HeatTracing, OverflowingPowerIsAnArithmeticFault) {
    // 17 followed by 307 zeros is 1.7e308, still a finite double just under the largest one, so
    // the text parses; the temperature difference times the pipe factor then exceeds the double
    // range.
    const QString huge = QStringLiteral("17") + QString(307, QLatin1Char('0'));
    const TracingResult r = tracingPower(defaults(huge.toUtf8().constData()));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.conductivity);
    EXPECT_FALSE(r.power);
}
