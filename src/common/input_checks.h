#pragma once

#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

// Reading the numbers a calculation needs from its boxes and editable lists: a text that is no
// number stops the calculation with a message and gives the focus back to the control.
namespace qm {

// The number `input` holds (its text is `text`); otherwise `message`, the focus to `input`, nothing.
std::optional<double> numberOrRefuse(QWidget* window, QWidget* input, const QString& text, const QString& message);
std::optional<double> numberOrRefuse(QWidget* window, QLineEdit* input, const QString& message);
std::optional<double> numberOrRefuse(QWidget* window, QComboBox* input, const QString& message);

// The same for a number that must not be negative: a negative one is refused with the same message.
std::optional<double> nonNegativeOrRefuse(QWidget* window, QLineEdit* input, const QString& message);

// Shows `message` and gives the focus to `input`.
void refuse(QWidget* window, QWidget* input, const QString& message);

// Sets the shown text of an editable drop-down, selecting the item of that text when there is one.
void setEditableText(QComboBox* combo, const QString& text);

// An editable drop-down: the user may type its text as well as pick an item; typing adds no item.
QComboBox* editableList(QWidget* parent, const char* name, int left, int top, int width, int height = 300);

} // namespace qm
