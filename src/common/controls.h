#pragma once

#include <memory>
#include <type_traits>

#include "common/box_behaviours.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

// Making a window's controls: each control gets its own name as objectName() and its place in twips.
namespace qm {

// Names the control. A box or a drop-down list holds a number (or a size) unless its window says it
// takes text: no target for an input method's compositions (holdsNumber).
template <class T>
T* named(T* control, const char* name) {
    control->setObjectName(QString::fromUtf8(name));
    if constexpr (std::is_base_of_v<QLineEdit, T> || std::is_base_of_v<QComboBox, T>)
        holdsNumber(control);
    return control;
}

// Names the control and places it at left, top, width × height twips inside its parent.
template <class T>
T* made(T* control, const char* name, int left, int top, int width, int height);

QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
QLineEdit* box(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height);
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height);
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                 int height);
// The three credit-line labels "caption1" to "caption3" of a footer frame, `step` twips apart from `top`.
void creditLines(QWidget* frame, int left, int top, int step, int width, int height, QLabel*& caption1,
                 QLabel*& caption2, QLabel*& caption3);
// A select-only drop-down list, 300 twips high unless said otherwise.
QComboBox* list(QWidget* parent, const char* name, int left, int top, int width, int height = 300);

// Runs `handler` when the option button becomes the chosen one (its Click), not when it is left.
template <class Handler>
void onOptionClick(QRadioButton* option, QObject* context, Handler handler) {
    QObject::connect(option, &QRadioButton::toggled, context, [handler](bool chosen) {
        if (chosen)
            handler();
    });
}

// Runs `handler` when the user clicks the option button that was already the chosen one, which
// onOptionClick does not see (a window shown again may still show the option that leads away from it).
template <class Handler>
void onOptionClickAgain(QRadioButton* option, QObject* context, Handler handler) {
    auto chosenAtPress = std::make_shared<bool>(false);
    QObject::connect(option, &QRadioButton::pressed, context,
                     [option, chosenAtPress] { *chosenAtPress = option->isChecked(); });
    QObject::connect(option, &QRadioButton::clicked, context, [chosenAtPress, handler] {
        if (*chosenAtPress)
            handler();
    });
}

} // namespace qm

#include "common/twips.h"

template <class T>
T* qm::made(T* control, const char* name, int left, int top, int width, int height) {
    named(control, name);
    place(control, left, top, width, height);
    return control;
}
