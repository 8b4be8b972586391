#pragma once

#include "rain/storm_sewer_chain.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A pipe imposed on one segment of a computed hydraulic table, and the segments below it computed
// again, so that the changed flow time travels down the sewer. Every value is read from the rounded
// text of its cell, as the table shows it.
namespace qm::rain {

// The columns the recompute writes; the others (label, length, areas, Ψ and mean Ψ) stay as they are.
inline constexpr int kRecomputedColumns[] = {4, 5, 6, 7, 10, 11, 12, 13, 14, 15};

// The pipe of a segment below the imposed one: the smallest pipe at 3 ‰ while the diameter needed
// there stays under 300 mm (300 concrete, 315 HDPE); else the first listed size larger than the
// diameter needed at 2 ‰, but never smaller than `sizeAbove` (the size of the segment above, which is
// then taken); else 3000 at the smallest slope that makes it carry the flow. Nothing when no slope up
// to 19.9 ‰ does.
std::optional<PipeChoice> choosePipeBelow(double flowLps, double roughness, SewerMaterial material,
                                          const QStringList& sizes, const QString& sizeAbove);

struct OverrideResult {
    enum class Status {
        Ok,
        Undersized,   // the imposed pipe carries less than the segment's design flow
        NotANumber,   // a cell read holds no number
        NoIntensity,  // the intensity source gave nothing
        ZeroVelocity, // a velocity of 0.00 leaves the flow time without a value
        PipeTooSmall, // a segment below needs more than the 3000 pipe at 19.9 ‰
    };
    Status status = Status::Ok;
    int failedRow = -1;    // index into the rows given when not Ok
    int failedColumn = -1; // with NotANumber: the column of that row
    std::vector<HydraulicTableRow> rows; // when Ok: the rows given, recomputed; else empty
    bool ok() const { return status == Status::Ok; }
};

// Imposes the pipe `size` at `slope` (‰, kept as picked) on rows[0] and computes the rows after it
// again, asking `intensity` once per row for t = t1 + m·Σt2. The rows are the table from the edited
// segment down; the walk ends before the first row whose own area is empty, and only the rows up to
// there are returned. All or nothing: on a failure no rows are returned. Only the segments' return
// period, t1, m, material, n and size list of `inputs` are used.
OverrideResult imposePipe(std::vector<HydraulicTableRow> rows, const QString& size, const QString& slope,
                          const ChainInputs& inputs, const IntensitySource& intensity);

} // namespace qm::rain
