#pragma once

class QWidget;

namespace qm {

// Window and control geometry is given in twips: 1440 to the inch, 15 to the pixel at 96 dpi.
constexpr int kTwipsPerPixel = 15;

constexpr int twips(int t) {
    // Round half away from zero so that negative offsets (a frame set just above its parent) keep their size.
    return t >= 0 ? (t + kTwipsPerPixel / 2) / kTwipsPerPixel : -((-t + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

// Places a control at left, top with width × height, all in twips, inside its parent.
void place(QWidget* w, int left, int top, int width, int height);

} // namespace qm
