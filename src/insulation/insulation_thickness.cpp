/*
 * Finds the thinnest insulation layer from an ordered list of candidate thicknesses, using one of
 * three methods chosen by the case index. Each method first works out the insulated surface
 * temperature, the outer-surface temperature and the layer's conductivity. It then walks the
 * candidates until the layer term a candidate provides meets the term required by the allowed heat
 * loss or by the dew point. Intermediate values pass through kept and FullPrecision. finished
 * applies the display masks only at the end. The outcome enum marks the cases where no layer is
 * needed, none fits, no loss is allowed, or condensation is certain.
 */
#include "insulation/insulation_thickness.h"

#include "common/number_format.h"
#include "insulation/number_texts.h"

#include <cmath>

namespace qm::insulation {

namespace {

// The conductivity of the insulation at the mean of its inner and outer surface temperatures, as kept.
double layerConductivity(const ThicknessInputs& in, double inner, double outer) {
    // For example, λ0 0.036, b 0.00018 and surfaces at 100 and 20 ℃ give 0.036 + 0.00018 × 60 =
    // 0.0468.
    return kept(in.conductivityAtZero + in.conductivityRise * 0.5 * (inner + outer));
}

// A cleared box stays empty instead of being formatted as a number.
QString masked(const QString& text, const char* mask) {
    if (text.isEmpty())
        return text;
    return Format(valueOf(text), QString::fromLatin1(mask));
}

// Applies the closing masks to the boxes that carried full-precision texts.
ThicknessResult finished(ThicknessResult result) {
    // Thickness is already a candidate text and the heat loss is already masked, so only these
    // three boxes need masking here.
    result.outerSurfaceTemperature = masked(result.outerSurfaceTemperature, "0.00");
    result.insulationConductivity = masked(result.insulationConductivity, "0.0000");
    result.surfaceTemperature = masked(result.surfaceTemperature, "0.00");
    return result;
}

// The medium's temperature carried through the pipe wall to the air: the bare pipe's surface.
double bareSurfaceTemperature(const ThicknessInputs& in, double t, double ta) {
    const double d0 = in.outerDiameter;
    const double alpha = in.surfaceCoefficient;
    // Divides the temperature difference between the outer air film 1/α and the pipe wall's
    // resistance; only the air film's share appears above the ambient temperature.
    return ta + (t - ta) / (alpha * (1 / alpha + d0 * 0.001 * std::log(d0 / in.innerDiameter) / (2 * in.wallConductivity)));
}

// The resistance term D1·ln(D1/D0) of a cylindrical layer, in m.
double layerTerm(double d1, double d0) {
    // For example, D1 160 and D0 100 give 0.16 × ln 1.6 ≈ 0.0752.
    return d1 * 0.001 * std::log(d1 / d0);
}

// Keeps the surface temperature and conductivity texts, and shows a thickness of 0 with no loss,
// outer temperature or diameter.
ThicknessResult notNeeded(ThicknessResult result) {
    result.outcome = ThicknessOutcome::NotNeeded;
    result.thickness = QStringLiteral("0");
    result.heatLoss.clear();
    result.outerSurfaceTemperature.clear();
    result.insulatedDiameter.clear();
    return finished(result);
}

// The search found nothing: no thickness, heat loss or insulated diameter is shown.
ThicknessResult noCandidate(ThicknessResult result) {
    result.outcome = ThicknessOutcome::NoCandidate;
    result.thickness.clear();
    result.heatLoss.clear();
    result.insulatedDiameter.clear();
    return finished(result);
}

ThicknessResult pipeHeatLoss(const ThicknessInputs& in) {
    ThicknessResult r;
    const double t = valueOf(in.medium);
    const double ta = valueOf(in.ambient);
    const double alpha = in.surfaceCoefficient;
    const double q = in.allowedLoss;
    const double ts = kept(bareSurfaceTemperature(in, t, ta));
    r.surfaceTemperature = FullPrecision(ts);
    // This is the outer surface temperature at exactly the allowed loss; for example, 20 + 58 /
    // 11.63 ≈ 24.99 ℃.
    r.outerSurfaceTemperature = FullPrecision(ta + q / alpha);
    const double lambda = layerConductivity(in, ts, valueOf(r.outerSurfaceTemperature));
    r.insulationConductivity = FullPrecision(lambda);
    // An exact text match means the bare surface already sits at ambient temperature, so no heat
    // flows out.
    if (r.surfaceTemperature == in.ambient)
        return notNeeded(r);
    // A loss at or below zero returns every text empty, without going through the masks.
    if (q <= 0)
        return {ThicknessOutcome::NoAllowedLoss, {}, {}, {}, {}, {}, {}};
    const double d0 = in.outerDiameter;
    for (const QString& candidate : in.candidates) {
        const double d1 = kept(d0 + 2 * valueOf(candidate));
        r.insulatedDiameter = FullPrecision(d1);
        const double provided = layerTerm(d1, d0);
        // The layer fits when D1·ln(D1/D0) ≥ 2λ(1.25(ts − ta)/q − 1/α); the 1.25 factor scales the
        // temperature difference before it is compared with the allowed loss.
        const double required = 2 * lambda * ((ts - ta) * 1.25 / q - 1 / alpha);
        if (required <= provided) {
            r.thickness = candidate;
            // The actual loss through the chosen layer, from which the outer temperature is worked
            // out again.
            const double loss = kept((ts - ta) / (1 / alpha + layerTerm(d1, d0) / (2 * lambda)));
            r.outerSurfaceTemperature = FullPrecision(ta + loss / alpha);
            r.heatLoss = Format(loss, u"0.00");
            return finished(r);
        }
    }
    return noCandidate(r);
}

ThicknessResult equipmentHeatLoss(const ThicknessInputs& in) {
    ThicknessResult r;
    const double ts = valueOf(in.medium);
    const double ta = valueOf(in.ambient);
    const double alpha = in.surfaceCoefficient;
    const double q = in.allowedLoss;
    // Equipment has no wall to cross, so its surface is at the medium temperature.
    r.surfaceTemperature = in.medium;
    r.outerSurfaceTemperature = FullPrecision(ta + q / alpha);
    const double lambda = layerConductivity(in, ts, valueOf(r.outerSurfaceTemperature));
    r.insulationConductivity = FullPrecision(lambda);
    if (r.surfaceTemperature == in.ambient)
        return notNeeded(r);
    if (q <= 0)
        return {ThicknessOutcome::NoAllowedLoss, {}, {}, {}, {}, {}, {}};
    for (const QString& candidate : in.candidates) {
        const double thickness = valueOf(candidate);
        // This is the flat-layer form: δ in mm must be at least 1000λ(1.25(ts − ta)/q − 1/α).
        const double required = lambda * 1000 * ((ts - ta) * 1.25 / q - 1 / alpha);
        if (required <= thickness) {
            r.thickness = candidate;
            const double loss = kept((ts - ta) / (1 / alpha + thickness * 0.001 / lambda));
            r.heatLoss = Format(loss, u"0.00");
            return finished(r);
        }
    }
    return noCandidate(r);
}

// Anti-condensation: the thinnest layer whose outer surface stays above the dew point.
ThicknessResult antiCondensation(const ThicknessInputs& in, bool pipe) {
    ThicknessResult r;
    const double t = valueOf(in.medium);
    const double ta = valueOf(in.ambient);
    const double td = valueOf(in.dewPoint);
    const double alpha = in.surfaceCoefficient;
    const double k = in.condensationFactor;
    const double ts = pipe ? kept(bareSurfaceTemperature(in, t, ta)) : t;
    r.surfaceTemperature = pipe ? FullPrecision(ts) : in.medium;
    // The outer surface is shown at ambient temperature, and the conductivity is taken at the mean
    // of ts and ta.
    r.outerSurfaceTemperature = in.ambient;
    const double lambda = layerConductivity(in, ts, ta);
    r.insulationConductivity = FullPrecision(lambda);
    if (td >= ta) {
        // Air at or below its dew point: condensation is certain, and no thickness is given.
        r.outcome = ThicknessOutcome::CondensationCertain;
        r.outerSurfaceTemperature.clear();
        return finished(r);
    }
    const double d0 = in.outerDiameter;
    for (const QString& candidate : in.candidates) {
        double provided = 0;
        double required = 0;
        if (pipe) {
            const double d1 = kept(d0 + 2 * valueOf(candidate));
            r.insulatedDiameter = FullPrecision(d1);
            provided = layerTerm(d1, d0);
            // When the surface is warmer than the dew point, this value is negative, so the first
            // candidate already fits.
            required = (td - ts) * 2 * k * lambda / (alpha * (ta - td));
        } else {
            provided = valueOf(candidate);
            required = (td - ts) * k * lambda * 1000 / (alpha * (ta - td));
        }
        if (required <= provided) {
            // A surface already warmer than the dew point needs no layer.
            r.thickness = td - ts < 0 ? QStringLiteral("0") : candidate;
            return finished(r);
        }
    }
    return noCandidate(r);
}

} // namespace

ThicknessResult insulationThickness(const ThicknessInputs& in) {
    // Case indexes 0 and 1 are pipes by heat loss, 2 and 3 are equipment by heat loss, 4 is pipe
    // anti-condensation, and any higher value is equipment anti-condensation.
    if (in.insulationCase < 2)
        return pipeHeatLoss(in);
    if (in.insulationCase < 4)
        return equipmentHeatLoss(in);
    return antiCondensation(in, in.insulationCase == 4);
}

} // namespace qm::insulation
