/*
 * Factory functions that create a control under its parent, name it and place it in twips through
 * made(), then set the one property each kind needs. Boxes and lists also become number holders
 * through named().
 */
#include "common/controls.h"

namespace qm {

QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height,
              Qt::Alignment align) {
    auto* l = made(new QLabel(caption, parent), name, left, top, width, height);
    l->setAlignment(align);
    return l;
}

QLineEdit* box(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height) {
    return made(new QLineEdit(text, parent), name, left, top, width, height);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height) {
    auto* b = made(new QPushButton(caption, parent), name, left, top, width, height);
    // Enter belongs to the window's default button, whichever button has the focus.
    b->setAutoDefault(false);
    return b;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                 int height) {
    return made(new QGroupBox(caption, parent), name, left, top, width, height);
}

QComboBox* list(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* combo = made(new QComboBox(parent), name, left, top, width, height);
    // Not editable, so the list offers only its items and takes no typed text.
    combo->setEditable(false);
    return combo;
}

void creditLines(QWidget* frame, int left, int top, int step, int width, int height, QLabel*& caption1,
                 QLabel*& caption2, QLabel*& caption3) {
    // The three labels start empty and sit in one column, each `step` twips below the one before:
    // with top 100 and step 240 they land at 100, 340 and 580.
    caption1 = label(frame, "caption1", QString(), left, top, width, height);
    caption2 = label(frame, "caption2", QString(), left, top + step, width, height);
    caption3 = label(frame, "caption3", QString(), left, top + 2 * step, width, height);
}

} // namespace qm
