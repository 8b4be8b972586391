/*
 * Recomputes a hydraulic table from an edited segment down. imposePipe writes the chosen pipe into
 * the first row and checks that it carries that row's design flow. It then walks the rows below,
 * adding up flow time, asking the intensity source for q, deriving design flow and letting
 * choosePipeBelow size each pipe. Every step reads its numbers back from the formatted cells just
 * written, so later rows use the rounded values the table shows. A failure stops the walk and
 * gives a status, row and column, with no rows.
 */
#include "rain/storm_sewer_override.h"

#include "common/number_format.h"

#include <cmath>
#include <initializer_list>

namespace qm::rain {

namespace {

constexpr double kSmallestPipeMm = 300;

} // namespace

std::optional<PipeChoice> choosePipeBelow(double flowLps, double roughness, SewerMaterial material,
                                          const QStringList& sizes, const QString& sizeAbove) {
    // The 3 ‰ test comes first: when even that needs under 300 mm, the material's smallest pipe is
    // taken at slope 3 and the size list is not consulted.
    if (requiredDiameterMm(flowLps, roughness, 0.003) < kSmallestPipeMm)
        return PipeChoice{material == SewerMaterial::Concrete ? QStringLiteral("300") : QStringLiteral("315"),
                          QStringLiteral("3")};
    if (std::optional<QString> size = firstSizeAbove(sizes, requiredDiameterMm(flowLps, roughness, 0.002))) {
        // A pipe never narrows downstream of the one above it.
        if (ParseNumber(*size).value_or(0) < ParseNumber(sizeAbove).value_or(0))
            size = sizeAbove;
        return PipeChoice{*size, QStringLiteral("2")};
    }
    // Reached only when no listed size suffices; the slope stays unrounded here, and imposePipe
    // rounds it to 0.0# before using it.
    const std::optional<double> slope = slopeForLargestPipe(flowLps, roughness);
    if (!slope)
        return std::nullopt;
    return PipeChoice{QStringLiteral("3000"), FullPrecision(*slope)};
}

OverrideResult imposePipe(std::vector<HydraulicTableRow> rows, const QString& size, const QString& slope,
                          const ChainInputs& inputs, const IntensitySource& intensity) {
    using Status = OverrideResult::Status;
    OverrideResult result;
    // Returns a copy of result whose rows are still empty, so every failure returns no rows.
    auto fail = [&result](Status status, int row, int column = -1) {
        result.status = status;
        result.failedRow = row;
        result.failedColumn = column;
        return result;
    };
    // An empty table gives Ok with no rows.
    if (rows.empty())
        return result;

    const double n = inputs.roughness;
    // Velocity, capacity and flow time of row i from its size, slope and length; false when the
    // velocity shows as 0.00 (the flow time would have no value).
    auto writeHydraulics = [&rows, n](int i, double diameter, double slopePermille, double length) {
        HydraulicTableRow& row = rows[i];
        // Velocity and capacity are written rounded, and velocity is read back from its cell, so
        // the flow time uses the shown value; e.g. 120 m at 1.00 m/s gives 120 / 60 = 2.000 min.
        row[14] = Format(fullPipeVelocity(diameter, slopePermille, n), u"0.00");
        row[15] = Format(fullPipeCapacity(diameter, slopePermille, n), u"0.000");
        const double velocity = ParseNumber(row[14]).value_or(0);
        if (!(velocity > 0))
            return false;
        row[6] = Format(length / (velocity * 60), u"0.000");
        return true;
    };

    // The edited segment: the pipe as picked, and it must carry the segment's design flow.
    std::optional<double> number[kHydraulicColumns];
    // Parses the listed columns of row i into number, indexed by column, and gives the first
    // column holding no number, or -1. Entries from earlier rows stay in the array, so only the
    // columns just read are used.
    auto read = [&rows, &number](int i, std::initializer_list<int> columns) {
        for (int column : columns) {
            number[column] = ParseNumber(rows[i][column]);
            if (!number[column])
                return column;
        }
        return -1;
    };
    // The size and slope go in as given, before they are read back, so text that is not a number
    // fails as NotANumber on column 12 or 13.
    rows[0][12] = size;
    rows[0][13] = slope;
    if (const int bad = read(0, {1, 11, 12, 13}); bad >= 0)
        return fail(Status::NotANumber, 0, bad);
    const double length = *number[1];
    const double designFlow = *number[11];
    const double diameter = *number[12];
    const double slopePermille = *number[13];
    // Capacity is checked before velocity, so a pipe that is both too small and at 0.00 velocity
    // reports Undersized.
    const bool moving = writeHydraulics(0, diameter, slopePermille, length);
    if (designFlow > ParseNumber(rows[0][15]).value_or(0))
        return fail(Status::Undersized, 0);
    if (!moving)
        return fail(Status::ZeroVelocity, 0);

    // The segments below, in table order.
    int end = 1;
    // The walk stops at the end of the table or at the first row with an empty column 2, and the
    // resize drops every row from there on.
    for (; end < static_cast<int>(rows.size()) && !rows[end][2].isEmpty(); ++end) {
        const int i = end;
        HydraulicTableRow& row = rows[i];
        if (const int bad = read(i, {1, 2, 3, 9}); bad >= 0)
            return fail(Status::NotANumber, i, bad);
        const double ownLength = *number[1];
        const double ownArea = *number[2];
        const double transferred = *number[3];
        const double meanPsi = *number[9];
        // For row 1 this is the edited row's column 5, which keeps the value the table already
        // had.
        if (const int bad = read(i - 1, {5}); bad >= 0)
            return fail(Status::NotANumber, i - 1, bad);
        const double timeAbove = *number[5];

        row[4] = Format(transferred + ownArea, u"0.0000");
        // Σt2 adds the flow time of the row above, which was just recomputed; e.g. 12.500 + 2.000
        // = 14.500.
        row[5] = Format(timeAbove + ParseNumber(rows[i - 1][6]).value_or(0), u"0.000");
        const double flowTime = ParseNumber(row[5]).value_or(0);
        // With t1 = 10 and m = 2, a Σt2 of 14.5 asks for t = 39.
        const std::optional<double> q =
            intensity(inputs.returnPeriod, FullPrecision(inputs.inletTime + inputs.reduction * flowTime));
        if (!q)
            return fail(Status::NoIntensity, i);
        row[7] = Format(*q, u"0.00");
        // Each product reads its factors back from the cells just written, so it uses the rounded
        // q and the four-decimal area.
        row[10] = Format(meanPsi * ParseNumber(row[7]).value_or(0), u"0.00");
        row[11] = Format(ParseNumber(row[4]).value_or(0) * ParseNumber(row[10]).value_or(0), u"0.00");

        // Column 12 of the row above already holds its new size, so the rule against narrowing
        // follows the new sizes down.
        const std::optional<PipeChoice> pipe = choosePipeBelow(ParseNumber(row[11]).value_or(0), n, inputs.material,
                                                               inputs.sizes, rows[i - 1][12]);
        if (!pipe)
            return fail(Status::PipeTooSmall, i);
        row[12] = pipe->size;
        // Rounding to 0.0# happens before the hydraulics, so a slope of 4.567 is computed as 4.57.
        row[13] = Format(ParseNumber(pipe->slope).value_or(0), u"0.0#");
        if (!writeHydraulics(i, ParseNumber(row[12]).value_or(0), ParseNumber(row[13]).value_or(0), ownLength))
            return fail(Status::ZeroVelocity, i);
    }
    rows.resize(end);
    result.rows = std::move(rows);
    return result;
}

} // namespace qm::rain
