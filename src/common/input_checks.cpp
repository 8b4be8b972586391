/*
 * Reads the numbers a calculation needs from line edits and editable drop-downs. Each failed read
 * goes through refuse, which shows the message, gives the focus back to the control and yields no
 * value. The combo helpers set a drop-down's shown text and build drop-downs whose typed text is
 * never completed or added as an item.
 */
#include "common/input_checks.h"

#include "common/controls.h"
#include "common/message_box.h"
#include "common/number_format.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace qm {

void refuse(QWidget* window, QWidget* input, const QString& message) {
    TitledMessageBox(window, message);
    input->setFocus(Qt::OtherFocusReason);
}

std::optional<double> numberOrRefuse(QWidget* window, QWidget* input, const QString& text, const QString& message) {
    const std::optional<double> value = ParseNumber(text);
    // A parsed value that is infinite or NaN is refused the same way as text that is no number.
    if (value && std::isfinite(*value))
        return value;
    refuse(window, input, message);
    return std::nullopt;
}

std::optional<double> numberOrRefuse(QWidget* window, QLineEdit* input, const QString& message) {
    return numberOrRefuse(window, input, input->text(), message);
}

std::optional<double> numberOrRefuse(QWidget* window, QComboBox* input, const QString& message) {
    return numberOrRefuse(window, input, input->currentText(), message);
}

std::optional<double> nonNegativeOrRefuse(QWidget* window, QLineEdit* input, const QString& message) {
    const std::optional<double> value = numberOrRefuse(window, input, message);
    // numberOrRefuse has already shown its message when the text is no number, so this sign test
    // runs only on a real number and repeats the same message for a negative one.
    if (value && *value < 0) {
        refuse(window, input, message);
        return std::nullopt;
    }
    return value;
}

void setEditableText(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        combo->setCurrentIndex(i);
    // The edit text is set last because setCurrentIndex replaces it with the item's text; with no
    // exact match the index stays unchanged and only the shown text becomes `text`.
    combo->setEditText(text);
}

QComboBox* editableList(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* combo = made(new QComboBox(parent), name, left, top, width, height);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A typed "3" stays "3": no inline completion to "30" from the list.
    combo->setCompleter(nullptr);
    return combo;
}

} // namespace qm
