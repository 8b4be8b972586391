#pragma once

#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

// Reading the numbers a calculation needs from its boxes and lists: a text that is no number stops
// the calculation with a message and gives the focus back to the control.
namespace qm::airdefence {

std::optional<double> numberOrRefuse(QWidget* window, QLineEdit* input, const QString& message);
// The number `text` spells, checked on behalf of `input`.
std::optional<double> numberOrRefuse(QWidget* window, QWidget* input, const QString& text, const QString& message);
std::optional<double> numberOrRefuse(QWidget* window, QComboBox* input, const QString& message);

// Shows `message` ("Quillmere") and gives the focus to `input`.
void refuse(QWidget* window, QWidget* input, const QString& message);

// An editable drop-down: its text may be typed as well as picked; typing adds no item.
QComboBox* editableList(QWidget* parent, const char* name, int left, int top, int width, int height = 300);

// Shows `text` in an editable drop-down, selecting the item of that text when there is one.
void setEditableText(QComboBox* combo, const QString& text);

} // namespace qm::airdefence
