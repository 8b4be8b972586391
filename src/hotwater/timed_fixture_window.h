#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {
class FlexGrid;
class GridCellEditor;
}

// The fixture list of the timed hot-water system (caption "热水系统"): an entry line of fixture type,
// use temperature, hourly flow, count and use factor, added into a grid whose cells can be edited in
// place. Choosing a fixture type presets the temperature and the flow for the building type of the
// timed window. Closing it only hides it: its rows last for the whole run.
class Form23b : public FormBase {
    Q_OBJECT

public:
    Form23b();

    void Form_Load() override;

    void Combo1_Click();   // fixture type: use temperature and flow for the building type
    void Command1_Click(); // 添  加
    void FixtureReferenceMenu_Click(); // 取值参照表
    void ClearFixtureList();           // 清除数据
    void HideFixtureList();            // 返回

    QGroupBox* Frame1;
    QLabel* Label1;
    QComboBox* Combo1; // fixture type, editable
    QLabel* Label2;
    QComboBox* Combo2; // use temperature °C, editable
    QLabel* Label3;
    QLineEdit* Text3; // flow of one fixture, L/h
    QLabel* Label4;
    QLineEdit* Text1; // count
    QLabel* Label5;
    QLineEdit* Text2; // use factor %
    QPushButton* Command1;
    QGroupBox* Frame2;
    qm::FlexGrid* Grid1;
    QLineEdit* Text4; // the cell editor, out of sight

    qm::GridCellEditor* cellEditor() const { return cellEditor_; }

protected:
    bool Form_QueryUnload(bool closeBox) override;

private:
    // The cell editor takes the current cell's text again after code rewrote cells.
    void reloadCurrentCell();

    qm::GridCellEditor* cellEditor_ = nullptr;
};
