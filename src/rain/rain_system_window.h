#pragma once

#include "rain/rain_system_face.h"

class QAction;
class QLineEdit;
class QPushButton;

namespace qm::rain {
enum class RainMode;
} // namespace qm::rain

// The rain system window, roof and estimate face (caption "雨水系统"): single roof outlets, several
// outlets on one suspended pipe, and the outdoor estimate. The city frame mirrors its province and city
// into the storm-intensity service Form13; 计 算 and 查  看 live in rain_system_calc.cpp.
class Form13a : public RainSystemFace {
    Q_OBJECT

public:
    Form13a();

    void Form_Load() override;

    // --- Handlers (the city frame's and 返  回 are RainSystemFace's) ---
    void Combo4_Click();  // surface: writes its Ψ into Text14
    void Combo10_Click(); // return-period preset: writes its P into Text12
    void Option1_Click(); // 屋面单斗排水
    void Option2_Click(); // 屋面多斗排水
    void Option2_DblClick();
    void Option3_Click(); // 室外估算
    void Option4_Click(); // 室外详算: the detailed face takes this face's place
    void Command7_Click(); // 溢流口
    void StormCalculatorMenu_Click();

    // Defined in rain_system_calc.cpp.
    void Command1_Click(); // 计 算
    void Command3_Click(); // 查  看
    void Combo5_Click();   // pipe material: builds the multi-outlet working lists
    void Check1_Click();   // 校核管径、流量

    // --- Captions of the city frame ---
    QLabel* Label10; // "请选择省份"
    QLabel* Label13; // "请选择城市"
    QLabel* Label18; // "城市暴雨强度公式："

    // --- Mode frame: the 溢流口 button beside the options ---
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMode(qm::rain::RainMode mode);
    void showSuspendedPipe();
};
