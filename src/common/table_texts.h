#pragma once

#include <QString>
#include <QStringList>

// The texts of a data table, as the drop-down lists show them.
namespace qm {

// One column of a table: the text in `field` of every row, in the table's order.
template <class Rows, class Row>
QStringList ColumnTexts(const Rows& rows, const char* Row::*field) {
    QStringList texts;
    for (const Row& row : rows)
        texts << QString::fromUtf8(row.*field);
    return texts;
}

// A table of plain texts, in its order.
template <class Texts>
QStringList TableTexts(const Texts& items) {
    QStringList texts;
    for (const char* text : items)
        texts << QString::fromUtf8(text);
    return texts;
}

} // namespace qm
