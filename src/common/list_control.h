#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

// The list vocabulary the windows are written in: ListCount, List(i), ListIndex, Text, AddItem, Clear.
// Setting ListIndex or Text from code runs the list's click handler (wired to currentIndexChanged) at
// once; setting it to the item already shown runs nothing. A freshly filled list has no selection.
namespace qm {

inline int ListCount(const QComboBox* c) { return c->count(); }
inline QString List(const QComboBox* c, int i) { return c->itemText(i); }
inline int ListIndex(const QComboBox* c) { return c->currentIndex(); }
inline QString Text(const QComboBox* c) { return c->currentIndex() < 0 ? QString() : c->currentText(); }

inline void setListIndex(QComboBox* c, int i) { c->setCurrentIndex(i); }
// Selects the item with exactly this text; returns false (and changes nothing) when there is none.
bool setText(QComboBox* c, const QString& text);

// Adds an item at the end without selecting anything.
void AddItem(QComboBox* c, const QString& text);
// Empties the list; runs no click handler.
void Clear(QComboBox* c);
// Replaces the items with `items`, leaving no selection and running no click handler.
void Fill(QComboBox* c, const QStringList& items);

inline int ListCount(const QListWidget* l) { return l->count(); }
inline QString List(const QListWidget* l, int i) { return l->item(i) ? l->item(i)->text() : QString(); }
inline int ListIndex(const QListWidget* l) { return l->currentRow(); }
inline void setListIndex(QListWidget* l, int i) { l->setCurrentRow(i); }
void AddItem(QListWidget* l, const QString& text);

} // namespace qm
