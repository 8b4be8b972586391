/*
 * Declares the weighted-coefficient calculator window. It has its widgets as public members built
 * by the constructor, click handlers for its three buttons, and the grid cell editor that
 * Form_Load creates.
 */
#pragma once

#include "common/form_base.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {
class FlexGrid;
class GridCellEditor;
}

// 加权系数计算器: the weighted mean of coefficients, each weighted by its quantity, entered in a grid.
class Form20 : public FormBase {
    Q_OBJECT

public:
    Form20();

    void Form_Load() override;
    void Command1_Click(); // 添加
    void Command2_Click(); // 计算
    void Command3_Click(); // 返回

    QGroupBox* Frame1;
    qm::FlexGrid* Grid1;
    QGroupBox* Frame2;
    QLabel* Label2;
    QLineEdit* Text1;
    QLabel* Label3;
    QLineEdit* Text2;
    QPushButton* Command1;
    QGroupBox* Frame3;
    QLabel* Label6;
    QLineEdit* Text3;
    QPushButton* Command2;
    QPushButton* Command3;
    QLabel* Label4;
    QLineEdit* Text5;
    QLabel* Label5;
    QLineEdit* Text6;
    QLabel* Label1;
    QLineEdit* Text4;

    // Returns nullptr until Form_Load has created the editor.
    qm::GridCellEditor* cellEditor() const { return cellEditor_; }

protected:
    bool Form_QueryUnload(bool closeBox) override;

private:
    qm::GridCellEditor* cellEditor_ = nullptr;
};
