#pragma once

#include <QComboBox>

namespace qm::rain {

// A drop-down of the simple kind, one line high: an edit field whose list is never dropped down. Code
// selects its rows; the user may type any other text over the selected one.
class OneLineCombo : public QComboBox {
public:
    explicit OneLineCombo(QWidget* parent) : QComboBox(parent) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        // No arrow: the field looks like a text box.
        setStyleSheet(QStringLiteral("QComboBox { padding-right: 0px; }"
                                     "QComboBox::drop-down { width: 0px; border: 0px; }"
                                     "QComboBox::down-arrow { image: none; }"));
    }

    void showPopup() override {}
};

} // namespace qm::rain
