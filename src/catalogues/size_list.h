#pragma once

#include <QComboBox>

namespace qm::catalogues {

// A drop-down list of sizes whose text the user may also type: only choosing an entry runs its
// handler. Typed text is not completed from the entries, and neither Enter nor leaving the field
// selects the entry that the text matches (the combo box would otherwise select it).
QComboBox* typedSizeList(QWidget* parent, const char* name, int left, int top, int width);

} // namespace qm::catalogues
