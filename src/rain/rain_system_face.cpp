/*
 * Shared base of the two rain-system faces. The constructor builds the city frame, exposes its
 * controls under the face's own member names, and adds the mode frame with its four options. The
 * city handlers and ensureOwnCity pass straight to that frame. Both 返回 and the close box bring the
 * main window back.
 */
#include "rain/rain_system_face.h"

#include "common/controls.h"
#include "rain/storm_city_frame.h"

#include <QCheckBox>

using namespace qm;
using namespace qm::rain;

namespace {

// Each option is 300 twips high, at the given position and width.
QRadioButton* option(QWidget* parent, const char* name, const QString& caption, int left, int top, int width) {
    return made(new QRadioButton(caption, parent), name, left, top, width, 300);
}

} // namespace

RainSystemFace::RainSystemFace(const QString& name, int clientHeightTwips, const CityFrameNames& cityNames)
    : FormBase(name, QStringLiteral("雨水系统"), kFaceWidth, clientHeightTwips) {
    QWidget* c = client();
    cityFrame_ = new StormCityFrame(c, cityNames, kFaceFrameLeft, kCityFrameTop, kFaceFrameWidth);
    // The members point at the city frame's controls, so the code of both faces can use them under
    // one set of names.
    Frame3 = cityFrame_->Frame3;
    Combo6 = cityFrame_->Combo6;
    Combo3 = cityFrame_->Combo3;
    Label5 = cityFrame_->Label5;
    Label6 = cityFrame_->Label6;
    Line1 = cityFrame_->Line1;
    Label29 = cityFrame_->Label29;
    Check2 = cityFrame_->Check2;

    Frame6 = frame(c, "Frame6", QStringLiteral("计算方式"), kFaceFrameLeft, kModeFrameTop, kFaceFrameWidth,
                   kModeFrameHeight);
    Option1 = option(Frame6, "Option1", QStringLiteral("屋面单斗排水"), 240, 270, 1800);
    Option2 = option(Frame6, "Option2", QStringLiteral("屋面多斗排水"), 240, 600, 1800);
    Option3 = option(Frame6, "Option3", QStringLiteral("室外估算"), 2100, 270, 1380);
    Option4 = option(Frame6, "Option4", QStringLiteral("室外详算"), 2100, 600, 1380);
}

void RainSystemFace::ensureOwnCity() {
    cityFrame_->ensureOwnCity();
}

void RainSystemFace::Combo6_Click() {
    cityFrame_->Combo6_Click();
}

void RainSystemFace::Combo3_Click() {
    cityFrame_->Combo3_Click();
}

void RainSystemFace::Check2_Click() {
    cityFrame_->Check2_Click();
}

void RainSystemFace::Command2_Click() {
    showHome(true);
    // Unticking Check2 drops the custom formula before this face alone unloads.
    Check2->setChecked(false);
    Unload();
}

bool RainSystemFace::Form_Unload() {
    showHome(true);
    return false;
}
