/*
 * Sets a widget's geometry from twips, each value rounded to pixels separately.
 */
#include "common/twips.h"

#include <QWidget>

namespace qm {

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

} // namespace qm
