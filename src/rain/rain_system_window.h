#pragma once

#include "common/form_base.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qm::rain {
class StormCityFrame;
enum class RainMode;
} // namespace qm::rain

// The rain system window, roof and estimate face (caption "雨水系统"): single roof outlets, several
// outlets on one suspended pipe, and the outdoor estimate. The city frame mirrors its province and city
// into the storm-intensity service Form13; 计 算 and 查  看 live in rain_system_calc.cpp.
class Form13a : public FormBase {
    Q_OBJECT

public:
    Form13a();

    void Form_Load() override;

    // Makes the storm-intensity service hold this face's province and city before a storm computation.
    // The service is shared by every rainwater window and may hold the city another window chose last
    // (or be back on "天津市" after the custom-formula dialog was dropped). When it already holds this
    // face's city nothing happens, so a formula typed in the dialog for this city stays in force;
    // otherwise this face's city is selected again and its formula shown in Label5, Label6 and Label29.
    void ensureOwnCity();

    // --- Handlers ---
    void Combo6_Click();  // province chosen: mirrored into the service, city list copied
    void Combo3_Click();  // city chosen: mirrored into the service, formula read back
    void Check2_Click();  // 自定义暴雨强度
    void Combo4_Click();  // surface: writes its Ψ into Text14
    void Combo10_Click(); // return-period preset: writes its P into Text12
    void Option1_Click(); // 屋面单斗排水
    void Option2_Click(); // 屋面多斗排水
    void Option2_DblClick();
    void Option3_Click(); // 室外估算
    void Option4_Click(); // 室外详算: the detailed face takes this face's place
    void Command2_Click(); // 返  回
    void Command7_Click(); // 溢流口
    void StormCalculatorMenu_Click();

    // Defined in rain_system_calc.cpp.
    void Command1_Click(); // 计 算
    void Command3_Click(); // 查  看
    void Combo5_Click();   // pipe material: builds the multi-outlet working lists
    void Check1_Click();   // 校核管径、流量

    // --- City frame "城市选择" ---
    QGroupBox* Frame3;
    QLabel* Label10;
    QComboBox* Combo6;
    QLabel* Label13;
    QComboBox* Combo3;
    QLabel* Label18;
    QLabel* Label5;
    QLabel* Label6;
    QFrame* Line1;
    QLabel* Label29;
    QCheckBox* Check2;

    // --- Mode frame "计算方式" ---
    QGroupBox* Frame6;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QPushButton* Command7;

    // --- Design parameters "设计参数" ---
    QGroupBox* Frame4;
    QLabel* Label1;
    QLineEdit* Text13; // catchment area F, m²
    QLabel* Label2;
    QLineEdit* Text12; // return period P, years
    QLabel* Label7;
    QComboBox* Combo10; // ReturnPeriodPresets
    QLabel* Label9;
    QLineEdit* Text11; // rainfall duration t, min
    QLabel* Label11;
    QLineEdit* Text14; // runoff coefficient Ψ
    QLabel* Label12;
    QComboBox* Combo4; // SurfaceRunoffTable
    QLabel* Label14;
    QComboBox* Combo9; // safety factor k
    QLabel* Label33;
    QComboBox* Combo8; // number of pipes N
    QLabel* Label15;
    QComboBox* Combo5; // pipe material

    // --- Results "计算结果" ---
    QGroupBox* Frame1;
    QLabel* Label4;
    QLineEdit* Text2;
    QLabel* Label22;
    QLineEdit* Text8;
    QCheckBox* Check1;
    QLabel* Label34;
    QLineEdit* Text10;
    QLabel* Label3;
    QLineEdit* Text4;
    QLabel* Label8;
    QLineEdit* Text3;
    QLabel* Label20;
    QLineEdit* Text5;

    // --- Buttons and footer ---
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;
    QGroupBox* Frame7;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    // --- Menus ---
    QAction* CalculatorMenu;
    QAction* StormCalculatorMenu;

    // --- Working controls, never shown ---
    QComboBox* Combo1;  // size labels of the multi-outlet list
    QComboBox* Combo2;  // inner diameters in mm, row for row with Combo1
    QComboBox* Combo7;  // capacities in L/s of the last multi-outlet calculation
    QLineEdit* Text15;  // hydraulic gradient of the suspended pipe, kept between calculations

protected:
    bool Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMode(qm::rain::RainMode mode);
    void showSuspendedPipe();

    qm::rain::StormCityFrame* cityFrame_;
};
