#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The design rainfall intensity of a city's storm formula, in L/s·ha.
namespace qm::storm {

// The variant of the storm formula, chosen by the exact name of the selected entry.
enum class CityFormulaShape {
    StandardShape,        // A·(1 + C·lg P) / (t + b)^n
    ShiftedLogShape,      // A·(1 + C·lg(P + d)) / (t + b)^n
    PowerPShape,          // A·P^C / (t + b)^n
    PowerPVariableBShape, // A·P^C / (t + 8.24·P^0.327)^n
    RootTShape,           // A·P^C / (P^m · t^0.56)
    VariableBShape,       // A·(1 + C·lg P) / (t + k·P^m)^n, or without the exponent n
};

struct FormulaVariant {
    CityFormulaShape shape = CityFormulaShape::StandardShape;
    double d = 0;          // shift of P under the logarithm (ShiftedLogShape)
    double k = 0;          // factor of the variable b (VariableBShape)
    double m = 0;          // exponent of P in the variable b (VariableBShape) or the root (RootTShape)
    bool exponent = true;  // whether the denominator is raised to n (VariableBShape)
    bool usesB = true;     // whether the b box is read
    bool usesN = true;     // whether the n box is read
};

// The variant that belongs to an entry; every name not listed takes StandardShape.
FormulaVariant formulaVariantOf(QStringView entryName);

// Converts an intensity in the formula's unit to q in L/s·ha: 1, 1000/6 (mm/min) or 1000/360
// (mm/h); any other unit position (no selection) leaves the value as it is.
double unitFactor(int unitIndex);

// Why no intensity could be computed.
enum class StormFailure {
    None,
    NotCarried,            // the entry's formula is not in the program and no parameters were given
    ParameterNotNumber,    // A, C, b or n (as far as the formula uses them) is empty or not a number
    ReturnPeriodNotNumber, // P is empty or not a number
    DurationNotNumber,     // t is empty or not a number
    ReturnPeriodTooSmall,  // P ≤ 0, or P + d ≤ 0 under a shifted logarithm
    ZeroDenominator,       // t + b (or the formula's own denominator) is 0
    NotPositive,           // the formula gives an intensity of 0 or less
    NoFiniteResult,        // a negative base under a fractional power, an overflow
};

// The message that tells the user why the computation failed (empty for None).
QString failureMessage(StormFailure failure, QStringView entryName);

// What the service holds when it computes: the selected entry, the unit position, P and t as the
// caller wrote them, and the four parameter boxes.
struct StormFormulaInput {
    QString entry;
    int unitIndex = 0;
    QString P, t;
    QString A, C, b, n;
};

struct StormIntensityResult {
    StormFailure failure = StormFailure::None;
    QString text;    // q in L/s·ha in full precision; empty on failure
    double q = 0;    // the number of `text`
    QString warning; // the range warning of a zone entry, empty when none (only on success)
    bool ok() const { return failure == StormFailure::None; }
};

// The formula step (value in the formula's unit, written in full precision), then the unit step on
// that written text, then the zone check.
StormIntensityResult computeStormIntensity(const StormFormulaInput& input);

// The range warning of the nine zone entries whose formulas hold only for part of the range; a P or
// t that is not a number counts as out of range. Empty when there is nothing to warn of.
QString zoneWarning(QStringView entryName, QStringView P, QStringView t);

// The stand-alone calculator's formula: numerator A + C·lg P (shape 1) or A·(1 + C·lg P) (shape 2),
// times the unit factor, over (T + b)^n. Gives q in L/s·ha, or the reason it cannot.
enum class StandaloneNumerator { Sum, Product };
struct StandaloneResult {
    StormFailure failure = StormFailure::None;
    double q = 0;
    bool ok() const { return failure == StormFailure::None; }
};
StandaloneResult standaloneIntensity(StandaloneNumerator numerator, int unitIndex, double A, double C, double b,
                                     double n, double P, double T);

} // namespace qm::storm
