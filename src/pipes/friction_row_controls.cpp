/*
 * Copies a material's friction row into a supply-pipe window's controls, turning each tabulated
 * text into a QString exactly as written.
 */
#include "pipes/friction_row_controls.h"

#include "common/list_control.h"
#include "pipes/friction_coefficients.h"

#include <QComboBox>
#include <QLineEdit>

namespace qm {

namespace {
QStringList texts(std::span<const char* const> items) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}
} // namespace

void ApplyFrictionRow(const QString& material, QLineEdit* coefficientBox, QComboBox* temperatures,
                      QComboBox* factors, QLineEdit* factorBox) {
    const MaterialFrictionRow* row = frictionRowFor(material);
    if (!row)
        return;
    coefficientBox->setText(QString::number(row->hazenWilliamsC));
    Fill(temperatures, texts(row->profile->waterTemperatures));
    temperatures->setEnabled(row->temperatureSelectable());
    Fill(factors, texts(row->profile->temperatureFactors));
    // Both lists take the same default row, so the factor box, copied from the factor list
    // afterwards, holds the factor of the selected temperature.
    setListIndex(temperatures, row->profile->defaultTemperatureRow);
    setListIndex(factors, row->profile->defaultTemperatureRow);
    factorBox->setText(Text(factors));
}

} // namespace qm
