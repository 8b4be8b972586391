#pragma once

#include "pipes/friction_coefficients.h"

#include <QString>

// The indoor supply calculator's own Hazen-Williams table: C and the temperature factors by material.
// It differs from the pipe calculators' table in the single temperature of the ABS and PVC-U pipes.
namespace qm {

// The row of a material by its exact name; nullptr when it has none.
const MaterialFrictionRow* supplyFrictionRowFor(const QString& material);

} // namespace qm
