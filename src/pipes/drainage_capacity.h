#pragma once

#include <QString>

#include <optional>

// The full-pipe capacity of the catalogue's drainage pipes, for the outdoor rainwater estimate.
//
// Every call drives the drainage pipe calculator Form1 (loading it hidden on first use): it selects
// the material, full flow and the size, presses 计  算 and reads the results back, so Form1 ends on the
// material, full flow and the size of the last row computed, with that row's slope, velocity and flow;
// a user who has Form1 open sees it. Each call sets every input the result depends on itself (material,
// size, inner diameter from the catalogue, default n of the material, default slope of the size, full
// flow), so whatever a user left in Form1 never changes the answer. The cast-iron sizes 250 and 300,
// which have no default slope of their own, take the slope of size 200 ("5.0").
//
// `material` is a position in DrainPipeMaterials (0 混凝土圆管 … 7 PE缠绕结构壁管); `sizeRow` a position in
// that material's sizes, smallest first.
namespace qm {

struct DrainPipeCapacity {
    QString size;     // nominal size as Form1 lists it, a plain number ("300")
    QString slope;    // slope in per mille used ("3.0")
    QString velocity; // full-pipe velocity in m/s, as Form1 shows it ("0.749")
    QString flow;     // full-pipe flow in L/s from the shown velocity, as Form1 shows it ("52.944")
};

// Number of sizes of the material; 0 for a position that names no material.
int drainPipeSizeCount(int material);

// The full-pipe capacity of one size, by row or by its size label; nothing for a material or size
// that does not exist.
std::optional<DrainPipeCapacity> drainPipeFullCapacity(int material, int sizeRow);
std::optional<DrainPipeCapacity> drainPipeFullCapacity(int material, const QString& size);

// The capacity search: tries the sizes of the material from the smallest, each full at its default
// slope, and stops at the first whose flow, as shown to three decimals, is at least `designFlowLps`.
struct DrainPipeSearch {
    bool found = false;     // a size carries the design flow
    DrainPipeCapacity pipe; // the size found, or else the last (largest) size tried
};
DrainPipeSearch findDrainPipeSize(int material, double designFlowLps);

} // namespace qm
