/*
 * Evaluates storm-intensity formulas from text inputs and reports failures and range warnings.
 * computeStormIntensity looks up the entry's variant, then parses the parameters, the return
 * period and the duration in that order. It forms numerator over denominator for the variant's
 * shape, converts the result to L/s·ha through its printed text, and attaches zoneWarning's
 * advice. standaloneIntensity is the numeric path used by the calculator window. Both paths share
 * unitFactor and the failure codes, which failureMessage turns into display text.
 */
#include "storm/storm_intensity.h"

#include "common/number_format.h"
#include "storm/storm_cities.h"

#include <cmath>

namespace qm::storm {

namespace {

// Pairs an entry name with its formula variant; a name must match the city table's entry text
// exactly.
struct NamedVariant {
    const char16_t* name;
    FormulaVariant variant;
};

using enum CityFormulaShape;

// The entries whose formula is not the standard one, with their constants.
const NamedVariant kVariants[] = {
    {u"承德", {ShiftedLogShape, -0.121, 0, 0, true, true, true}},
    {u"安阳", {PowerPShape, 0, 0, 0, true, true, true}},
    {u"信阳", {PowerPShape, 0, 0, 0, true, true, true}},
    {u"郑州", {ShiftedLogShape, 0.143, 0, 0, true, true, true}},
    {u"柳州", {PowerPVariableBShape, 0, 0, 0, true, false, true}},
    {u"张掖", {PowerPShape, 0, 0, 0, true, true, true}},
    {u"乌苏", {PowerPShape, 0, 0, 0, true, true, true}},
    {u"奇台", {RootTShape, 0, 0, 0.37, true, false, false}},
    {u"石河子", {RootTShape, 0, 0, 0.306, true, false, false}},
    {u"内江", {VariableBShape, 0, 4.73, 0.0102, true, false, true}},
    {u"乐山", {VariableBShape, 0, 50.4, 0.038, false, false, false}},
    {u"成都", {VariableBShape, 0, 12.8, 0.231, true, false, true}},
    {u"宜宾", {VariableBShape, 0, 4.4, 0.428, true, false, true}},
    {u"桐梓", {VariableBShape, 0, 9.58, 0.044, true, false, true}},
    {u"安顺", {VariableBShape, 0, 13.14, 0.158, true, false, true}},
    {u"罗甸", {VariableBShape, 0, 0.915, 0.775, true, false, true}},
    {u"榕江", {VariableBShape, 0, 8.93, 0.168, true, false, true}},
    {u"贵阳", {VariableBShape, 0, 9.35, 0.031, true, false, true}},
    {u"腾冲", {VariableBShape, 0, 13.0, 0.09, false, false, false}},
    {u"昭通", {VariableBShape, 0, 12.0, 0.08, false, false, false}},
    {u"沾益", {VariableBShape, 0, 9.4, 0.157, true, false, true}},
};

const QString kDurationWarning = QStringLiteral("降雨历时超出适用范围，建议复核数据及公式！");
const QString kReturnPeriodWarning = QStringLiteral("重现期超出适用范围，建议复核数据及公式");

// Returns a result that carries only a failure code, with every other field left at its default.
StormIntensityResult failed(StormFailure failure) {
    StormIntensityResult result;
    result.failure = failure;
    return result;
}

} // namespace

// Searches linearly by exact name. Any name not listed, such as a custom entry, gets a
// value-initialised variant.
FormulaVariant formulaVariantOf(QStringView entryName) {
    for (const NamedVariant& v : kVariants) {
        if (entryName == QStringView(v.name))
            return v.variant;
    }
    return {};
}

// Returns the multiplier that turns a formula value in the chosen unit into L/s·ha. For example,
// 0.9 mm/min × 1000/6 = 150, and 54 mm/h × 1000/360 = 150. Index 0 and any unknown index give 1.
double unitFactor(int unitIndex) {
    switch (unitIndex) {
    case UnitMillimetresPerMinute:
        return 1000.0 / 6.0;
    case UnitMillimetresPerHour:
        return 1000.0 / 360.0;
    default:
        return 1.0;
    }
}

// Only NotCarried uses entryName, inserted as %1. The final return handles a value outside the
// listed codes.
QString failureMessage(StormFailure failure, QStringView entryName) {
    switch (failure) {
    case StormFailure::None:
        return {};
    case StormFailure::NotCarried:
        return QStringLiteral("本程序未收录“%1”的暴雨强度公式！请通过“自定义暴雨强度”输入该城市的公式参数，"
                              "按“保  存”可长期保存。")
            .arg(entryName);
    case StormFailure::ParameterNotNumber:
        return QStringLiteral("暴雨强度公式参数不全或不是数字，请通过“自定义暴雨强度”确认公式参数！");
    case StormFailure::ReturnPeriodNotNumber:
        return QStringLiteral("重现期不是有效的数字，请确认！");
    case StormFailure::DurationNotNumber:
        return QStringLiteral("降雨历时不是有效的数字，请确认！");
    case StormFailure::ReturnPeriodTooSmall:
        return QStringLiteral("重现期过小，暴雨强度公式无法计算，请确认！");
    case StormFailure::ZeroDenominator:
        return QStringLiteral("暴雨强度公式的分母为0（T + b = 0），无法计算，请确认降雨历时及公式参数！");
    case StormFailure::NotPositive:
        return QStringLiteral("计算所得暴雨强度不大于0，请确认重现期、降雨历时及公式参数！");
    case StormFailure::NoFiniteResult:
        return QStringLiteral("暴雨强度无法计算，请确认重现期、降雨历时及公式参数！");
    }
    return {};
}

StormIntensityResult computeStormIntensity(const StormFormulaInput& input) {
    const FormulaVariant f = formulaVariantOf(input.entry);

    // Parameters first: an entry without a carried formula says so rather than "not a number".
    const auto A = ParseNumber(input.A);
    const auto C = ParseNumber(input.C);
    // If the variant does not use b or n, that value is taken as 0 without reading its text, so an
    // empty box there does not fail.
    const auto b = f.usesB ? ParseNumber(input.b) : std::optional<double>(0.0);
    const auto n = f.usesN ? ParseNumber(input.n) : std::optional<double>(0.0);
    if (!A || !C || !b || !n) {
        const StormEntry* entry = findEntry(input.entry);
        // NotCarried needs the name to be in the table with a null A. A name missing from the
        // table, or a carried entry with a bad box, gives ParameterNotNumber.
        return failed(entry && !entry->carried() ? StormFailure::NotCarried : StormFailure::ParameterNotNumber);
    }
    const auto P = ParseNumber(input.P);
    if (!P)
        return failed(StormFailure::ReturnPeriodNotNumber);
    const auto t = ParseNumber(input.t);
    if (!t)
        return failed(StormFailure::DurationNotNumber);
    // Every shape takes a logarithm or a power of P: a return period must be positive.
    if (*P <= 0 || (f.shape == ShiftedLogShape && *P + f.d <= 0))
        return failed(StormFailure::ReturnPeriodTooSmall);

    // The check above also guards a shifted logarithm. With d = -0.121, P = 0.1 gives 0.1 - 0.121
    // < 0 and fails even though P itself is positive.
    double numerator = 0;
    double base = 0; // the sum under the exponent n
    switch (f.shape) {
    case StandardShape:
        numerator = *A * (1 + *C * std::log10(*P));
        base = *t + *b;
        break;
    case ShiftedLogShape:
        numerator = *A * (1 + *C * std::log10(*P + f.d));
        base = *t + *b;
        break;
    case PowerPShape:
        numerator = *A * std::pow(*P, *C);
        base = *t + *b;
        break;
    // The b term here comes from P and fixed constants, so the b box does not enter.
    case PowerPVariableBShape:
        numerator = *A * std::pow(*P, *C);
        base = *t + 8.24 * std::pow(*P, 0.327);
        break;
    // The duration alone is the base. The variant's m enters the denominator below as a power of
    // P.
    case RootTShape:
        numerator = *A * std::pow(*P, *C);
        base = *t;
        break;
    // The b term grows with P. With k = 12.8 and m = 0.231, P = 1 gives the base t + 12.8.
    case VariableBShape:
        numerator = *A * (1 + *C * std::log10(*P));
        base = *t + f.k * std::pow(*P, f.m);
        break;
    }
    // A zero base fails here, before any power is taken; t = -b gives it in the shapes that add b.
    if (base == 0)
        return failed(StormFailure::ZeroDenominator);
    double denominator = 0;
    // This shape ignores the n parameter; its denominator is P^m times t^0.56.
    if (f.shape == RootTShape)
        denominator = std::pow(*P, f.m) * std::pow(base, 0.56);
    else
        denominator = f.exponent ? std::pow(base, *n) : base;
    // A power can still come out as zero, for example when a tiny base is raised to a large n.
    if (denominator == 0)
        return failed(StormFailure::ZeroDenominator);
    const double v = numerator / denominator;
    // Catches infinities and NaN, such as a negative base raised to a fractional n.
    if (!std::isfinite(v))
        return failed(StormFailure::NoFiniteResult);

    // The unit step converts the written text of the formula step, not the unrounded value.
    QString text = FullPrecision(v);
    // Example: a formula value of 0.9 mm/min is printed, read back and multiplied by 1000/6 to
    // give 150 L/s·ha. Unit 0 skips this step.
    if (input.unitIndex == UnitMillimetresPerMinute || input.unitIndex == UnitMillimetresPerHour) {
        const double q = ParseNumber(text).value_or(v) * unitFactor(input.unitIndex);
        if (!std::isfinite(q))
            return failed(StormFailure::NoFiniteResult);
        text = FullPrecision(q);
    }
    // q is read from the final text so that result.q and result.text agree. The test !(q > 0) also
    // rejects NaN and text that cannot be read.
    const double q = ParseNumber(text).value_or(0.0);
    if (!(q > 0))
        return failed(StormFailure::NotPositive);

    StormIntensityResult result;
    result.text = text;
    result.q = q;
    // The warning is built from the original texts and appears only on a successful result.
    result.warning = zoneWarning(input.entry, input.P, input.t);
    return result;
}

// Advises another zone or a review when P or t falls outside the range written in the entry's
// name. Names not matched below get no warning. Example: 长沙(0.25≤P≤10) with P = 20 suggests
// 长沙(P>10).
QString zoneWarning(QStringView entryName, QStringView Ptext, QStringView ttext) {
    const auto P = ParseNumber(Ptext);
    const auto t = ParseNumber(ttext);
    // A value that is not a number counts as out of range.
    const bool pAbove10 = !P || *P > 10;
    const bool pAtMost10 = !P || *P <= 10;
    const bool tAbove120 = !t || *t > 120;
    const bool tAtMost120 = !t || *t <= 120;

    if (entryName == u"长沙(0.25≤P≤10)")
        return pAbove10 ? QStringLiteral("请选择“长沙(P>10)”！") : QString();
    if (entryName == u"长沙(P>10)")
        return pAtMost10 ? QStringLiteral("请选择“长沙(0.25≤P≤10)”！") : QString();
    if (entryName == u"沙坪坝(1≤P≤10)")
        return pAbove10 ? QStringLiteral("请选择“沙坪坝(10<P≤100)”！") : QString();
    if (entryName == u"沙坪坝(10<P≤100)")
        return pAtMost10 ? QStringLiteral("请选择“沙坪坝(1≤P≤10)”！") : QString();
    if (entryName == u"I区(T≤180Min)")
        return (!t || *t > 180) ? kDurationWarning : QString();
    if (entryName == u"II区(P≤10，T≤120Min)")
        return tAbove120 ? kDurationWarning : pAbove10 ? kReturnPeriodWarning : QString();
    if (entryName == u"II区(P≤10，120<T≤360Min)")
        return tAtMost120 ? kDurationWarning
               : pAbove10 ? QStringLiteral("重现超出适用范围，建议复核数据及公式")
                          : QString();
    if (entryName == u"II区(P>10，T≤120Min)")
        return tAbove120 ? kDurationWarning : pAtMost10 ? kReturnPeriodWarning : QString();
    if (entryName == u"II区(P>10，120<T≤360Min)")
        return tAtMost120 ? kDurationWarning : pAtMost10 ? kReturnPeriodWarning : QString();
    return {};
}

// Takes already parsed values. Only a non-positive P, a zero T + b or a non-finite value fails;
// there is no sign check, so a negative q is returned as a success.
StandaloneResult standaloneIntensity(StandaloneNumerator numerator, int unitIndex, double A, double C, double b,
                                     double n, double P, double T) {
    StandaloneResult result;
    if (P <= 0) {
        result.failure = StormFailure::ReturnPeriodTooSmall;
        return result;
    }
    // Computes the base-10 logarithm from natural logarithms, so P = 10 gives lgP = 1.
    const double lgP = std::log(P) / std::log(10.0);
    const double X = numerator == StandaloneNumerator::Sum ? A + C * lgP : A * (1 + C * lgP);
    if (T + b == 0) {
        result.failure = StormFailure::ZeroDenominator;
        return result;
    }
    // The unit factor scales the numerator before the division. Unit 0 leaves the value as
    // computed, and unit 1 multiplies it by 1000/6.
    const double q = X * unitFactor(unitIndex) / std::pow(T + b, n);
    if (!std::isfinite(q)) {
        result.failure = StormFailure::NoFiniteResult;
        return result;
    }
    result.q = q;
    return result;
}

} // namespace qm::storm
