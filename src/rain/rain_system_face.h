#pragma once

#include "common/form_base.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace qm::rain {
class StormCityFrame;
struct CityFrameNames;

constexpr int kFaceWidth = 4935;      // client width of both faces, twips
constexpr int kFaceFrameLeft = 120;   // left edge of every frame
constexpr int kFaceFrameWidth = 4695; // width of every full-width frame
constexpr int kCityFrameTop = 60;
constexpr int kModeFrameTop = 2040;
constexpr int kModeFrameHeight = 960;
constexpr int kBelowModeFrame = kModeFrameTop + kModeFrameHeight; // where a face's own frames start
} // namespace qm::rain

// What the two faces of the rain system window (Form13a, Form13b) share, so that a change of face looks
// like a change inside one window: the width, the city frame "城市选择" at the top with its mirroring
// into the storm-intensity service, the mode frame "计算方式" below it, and the closing.
class RainSystemFace : public FormBase {
    Q_OBJECT

public:
    // Makes the storm-intensity service hold this face's province and city before a storm computation.
    // The service is shared by every rainwater window and may hold the city another window chose last
    // (or be back on "天津市" after the custom-formula dialog was dropped). When it already holds this
    // face's city nothing happens, so a formula typed in the dialog for this city stays in force;
    // otherwise this face's city is selected again and its formula shown in Label5, Label6 and Label29.
    void ensureOwnCity();

    void Combo6_Click(); // province chosen: mirrored into the service, city list copied
    void Combo3_Click(); // city chosen: mirrored into the service, formula read back
    void Check2_Click(); // 自定义暴雨强度
    // 返  回: the main window comes back, the custom formula is dropped, and this face alone unloads.
    void Command2_Click();

    // --- City frame "城市选择" (the captions are named by each face) ---
    QGroupBox* Frame3;
    QComboBox* Combo6;
    QComboBox* Combo3;
    QLabel* Label5;
    QLabel* Label6;
    QFrame* Line1;
    QLabel* Label29;
    QCheckBox* Check2;

    // --- Mode frame "计算方式": 屋面单斗排水 and 屋面多斗排水 on the left, 室外估算 and 室外详算 on the right ---
    QGroupBox* Frame6;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QRadioButton* Option4;

protected:
    RainSystemFace(const QString& name, int clientHeightTwips, const qm::rain::CityFrameNames& cityNames);

    // The close box: ReturnToHome.
    bool Form_Unload() override;

    qm::rain::StormCityFrame* cityFrame_;
};
