/*
 * Answers capacity queries by driving the drainage calculator window Form1. prepare puts Form1 on
 * a material at full flow with that material's default roughness. press selects a size, writes
 * back the catalogue diameter and capacity slope, clicks 计算 and reads back the shown texts. The
 * public functions check the material and size before pressing, and the search presses the sizes
 * from row 0 upward.
 */
#include "pipes/drainage_capacity.h"

#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/number_format.h"
#include "pipes/drainage_defaults.h"
#include "pipes/drainage_pipe_window.h"
#include "pipes/pipe_catalogue.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace qm {

namespace {

// Form1 on `material` at full flow with the material's default n; nullptr when there is no such material.
Form1* prepare(int material) {
    Form1* f = form<Form1>();
    // Rejects a missing window and any position outside Combo6's material list.
    if (!f || material < 0 || material >= ListCount(f->Combo6))
        return nullptr;
    setListIndex(f->Combo6, material);
    setText(f->Combo5, QStringLiteral("满流"));
    setText(f->Combo3, drainage::kFullRatio);
    setText(f->Combo4, drainage::defaultRoughness(Text(f->Combo6)));
    return f;
}

// Selects size `row`, puts back its catalogue diameter and default slope, and computes.
DrainPipeCapacity press(Form1* f, int material, int row) {
    setListIndex(f->Combo1, row);
    // The catalogue diameter is written before computing, so a diameter a user typed into Form1
    // never affects the result.
    f->Text3->setText(List(f->Combo7, row));
    setText(f->Combo2, drainage::capacitySlope(material, Text(f->Combo1)));
    f->Command1->click();
    return {Text(f->Combo1), Text(f->Combo2), f->Text1->text(), f->Text2->text()};
}

} // namespace

int drainPipeSizeCount(int material) {
    return static_cast<int>(drainPipeRows(material).size());
}

std::optional<DrainPipeCapacity> drainPipeFullCapacity(int material, int sizeRow) {
    Form1* f = prepare(material);
    // Size rows are checked only after prepare, because the size list depends on the material just
    // selected.
    if (!f || sizeRow < 0 || sizeRow >= ListCount(f->Combo1))
        return std::nullopt;
    return press(f, material, sizeRow);
}

std::optional<DrainPipeCapacity> drainPipeFullCapacity(int material, const QString& size) {
    Form1* f = prepare(material);
    if (!f)
        return std::nullopt;
    // Exact, case-sensitive matching: the label must equal the list text character for character.
    const int row = f->Combo1->findText(size, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0)
        return std::nullopt;
    return press(f, material, row);
}

DrainPipeSearch findDrainPipeSize(int material, double designFlowLps) {
    DrainPipeSearch search;
    Form1* f = prepare(material);
    if (!f)
        return search;
    for (int row = 0; row < ListCount(f->Combo1); ++row) {
        search.pipe = press(f, material, row);
        // The comparison uses the flow as displayed, so a design flow just above the shown value
        // moves on to the next size. When no size suffices, found stays false and pipe keeps the
        // last size tried.
        if (Val(search.pipe.flow) >= designFlowLps) {
            search.found = true;
            break;
        }
    }
    return search;
}

} // namespace qm
