#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

namespace qm {

// Applies a material's friction row to the four controls a supply-pipe window keeps for it: C into the
// coefficient box, the temperatures and their factors into the two parallel lists, the default
// temperature selected (which runs the temperature list's click handler) and its factor into the factor
// box. A material without a row leaves all four as they are.
void ApplyFrictionRow(const QString& material, QLineEdit* coefficientBox, QComboBox* temperatures,
                      QComboBox* factors, QLineEdit* factorBox);

} // namespace qm
