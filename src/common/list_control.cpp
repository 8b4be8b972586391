#include "common/list_control.h"

#include <QSignalBlocker>

namespace qm {

bool setText(QComboBox* c, const QString& text) {
    const int i = c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return false;
    c->setCurrentIndex(i);
    return true;
}

void AddItem(QComboBox* c, const QString& text) {
    // QComboBox selects the first item added to an empty list; a list filled by code has no selection.
    const QSignalBlocker block(c);
    const int before = c->currentIndex();
    c->addItem(text);
    if (before < 0)
        c->setCurrentIndex(-1);
}

void Clear(QComboBox* c) {
    const QSignalBlocker block(c);
    c->clear();
}

void Fill(QComboBox* c, const QStringList& items) {
    const QSignalBlocker block(c);
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(-1);
}

void AddItem(QListWidget* l, const QString& text) {
    l->addItem(text);
}

} // namespace qm
