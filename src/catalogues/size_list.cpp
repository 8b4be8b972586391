/*
 * Builds a size list with editableList, then cuts every connection from its line edit's
 * editingFinished and returnPressed signals to the combo box itself.
 */
#include "catalogues/size_list.h"

#include "common/input_checks.h"

#include <QLineEdit>

namespace qm::catalogues {

QComboBox* typedSizeList(QWidget* parent, const char* name, int left, int top, int width) {
    QComboBox* combo = editableList(parent, name, left, top, width);
    QObject::disconnect(combo->lineEdit(), &QLineEdit::editingFinished, combo, nullptr);
    QObject::disconnect(combo->lineEdit(), &QLineEdit::returnPressed, combo, nullptr);
    return combo;
}

} // namespace qm::catalogues
