#pragma once

#include "rain/rain_system_face.h"
#include "rain/storm_sewer_chain.h"

#include <optional>

class QAction;
class QLineEdit;
class QPushButton;

// The rain system window, detailed outdoor face (caption "雨水系统"): the design parameters of a whole
// storm sewer computed segment by segment, whose segments are typed into the segment input window
// Form13c. It shares the city frame, the mode frame and their behaviour with the roof and estimate face
// Form13a; choosing one of that face's modes here hands the screen back to it.
class Form13b : public RainSystemFace {
    Q_OBJECT

public:
    Form13b();

    void Form_Load() override;

    // --- Handlers (the city frame's and 返  回 are RainSystemFace's) ---
    void Combo4_Click(); // surface: writes its Ψ into Text4
    void Combo5_Click(); // pipe material: Combo7 shows its roughness n
    void Option1_Click(); // 屋面单斗排水 on the roof face
    void Option2_Click(); // 屋面多斗排水 on the roof face
    void Option3_Click(); // 室外估算 on the roof face
    void Command3_Click(); // 输  入: the segment input window
    void UsageHintMenu_Click();

    // Defined in detailed_face_calc.cpp.
    void Command1_Click(); // 计 算
    // The design parameters of the whole sewer: P, t1 and m (an empty or non-numeric one is refused with
    // a message and gets the focus), the material with its n and its sizes; no segments yet.
    std::optional<qm::rain::ChainInputs> designParameters();
    // The storm intensity of this face's city: the storm-intensity service is set to it first. With
    // `warnings`, the formula's range warnings are gathered there instead of being shown one by one.
    qm::rain::IntensitySource ownCityIntensity(qm::rain::RangeWarnings* warnings = nullptr);

    // --- Captions of the city frame ---
    QLabel* Label2; // "请选择省份"
    QLabel* Label3; // "请选择城市"
    QLabel* Label4; // "城市暴雨强度公式："

    // --- Design parameters "设计参数" ---
    QGroupBox* Frame4;
    QLabel* Label1;
    QLineEdit* Text1; // return period P, years
    QLabel* Label7;
    QLineEdit* Text3; // initial concentration time t1, min
    QLabel* Label8;
    QLineEdit* Text2; // reduction factor m of the in-pipe flow time
    QLabel* Label9;
    QLineEdit* Text4; // runoff coefficient Ψ given to each new segment
    QComboBox* Combo4; // SurfaceRunoffTable of this face
    QComboBox* Combo5; // pipe material: 砼管, HDPE管

    // --- Buttons and footer ---
    QGroupBox* Frame1;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;

    // --- Menus ---
    QAction* CalculatorMenu;
    QAction* UsageHintMenu;

    // --- Working controls, never shown ---
    QComboBox* Combo7;    // roughness n per material, row for row with Combo5; its text is the selected one's
    QComboBox* Combo1[2]; // diameters in mm of 砼管 ("Combo1(0)") and of HDPE管 ("Combo1(1)")
    QLineEdit* Text5;     // running sum of in-pipe flow times of the segment chain
    QLineEdit* trans;     // running transferred catchment area of the segment chain

    // Shows the segment input window in front; where its place would cover this face's 计 算 button
    // (or it has none yet), it goes beside the face first.
    void showSegmentWindow();

private:
    // Gives the face its first place, centred on the screen, and puts the segment input window beside
    // it when that has no place yet, moving the face aside where the screen needs it for both.
    void placeWithSegmentWindow();
    // Hands the screen to the roof and estimate face in its mode `mode` (0 to 2: its Option1 to Option3),
    // at this face's position.
    void showRoofFace(int mode);
};
