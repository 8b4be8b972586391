#pragma once

#include <QString>

#include <array>
#include <optional>

// The valve catalogue: the installed length L1 and the model code of twelve valve and fitting groups
// for the 23 nominal sizes DN15 to DN1000, with the maker whose model series applies at a size.
namespace qm::catalogues {

inline constexpr int kValveGroupCount = 12;
inline constexpr int kValveSizeCount = 23;

// The sizes every group's list offers, in list order.
const std::array<const char*, kValveSizeCount>& valveSizes();

// L1 in mm of group 1..12 at a size list text; nothing where the group has no row for that text.
std::optional<int> valveLength(int group, const QString& sizeText);

// What a pick at list position `position` writes: the model box (when `writesModel`) and the group's
// caption (when `writesCaption`).
struct ValveModelChoice {
    bool writesModel = false;
    QString model;
    bool writesCaption = false;
    QString caption;
};
ValveModelChoice valveModel(int group, int position, const QString& sizeText);

// The caption of a group as designed: its plain valve type.
QString valvePlainCaption(int group);
// Whether a size without a row sets the group's caption back to its plain valve type.
bool valveCaptionResetsWithoutRow(int group);

} // namespace qm::catalogues
