#include "rain/window_placement.h"

#include <gtest/gtest.h>

#include <optional>

using qm::rain::kWindowGap;
using qm::rain::placeBeside;
using qm::rain::placeClearOf;

namespace {

const QRect kScreen(0, 0, 1366, 768);

} // namespace

// A window beside another: at its right, else at its left, top edges level as far as the screen allows.
TEST(WindowPlacement, BesideGoesRightThenLeftAndStaysOnTheScreen) {
    struct Case {
        QRect anchor;
        QSize size;
        std::optional<QPoint> place;
    };
    const Case cases[] = {
        {{515, 202, 337, 364}, {329, 330}, QPoint(515 + 337 + kWindowGap, 202)},
        // The right edge of the screen exactly reached.
        {{700, 100, 329, 300}, {1366 - 1029 - kWindowGap, 200}, QPoint(1029 + kWindowGap, 100)},
        // One pixel too wide for the right: the left.
        {{700, 100, 329, 300}, {1366 - 1029 - kWindowGap + 1, 200}, QPoint(700 - kWindowGap - 330, 100)},
        // A low anchor: the window is lifted to end at the screen's bottom.
        {{100, 600, 300, 168}, {300, 330}, QPoint(400 + kWindowGap, 768 - 330)},
        // No room at either side, or taller than the screen.
        {{300, 100, 800, 300}, {329, 330}, std::nullopt},
        {{0, 0, 300, 300}, {300, 800}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QPoint> place = placeBeside(c.anchor, c.size, kScreen);
        EXPECT_EQ(place, c.place) << c.anchor.x() << "," << c.anchor.y() << " " << c.size.width();
        if (place) {
            const QRect placed(*place, c.size);
            EXPECT_TRUE(kScreen.contains(placed));
            EXPECT_FALSE(placed.intersects(c.anchor));
        }
    }
}

// A dialog clear of the rows it changes: above them, near the pressed cell; else below them; else
// beside their window; else at the screen's edge on the side with more room.
TEST(WindowPlacement, ClearOfTheRowsAboveThenBelowThenBesideTheWindow) {
    const QSize dialog(220, 100);
    const QRect window(85, 126, 1196, 515);
    struct Case {
        QRect rows;
        int nearX;
        QPoint place;
        QRect window;
    };
    const Case cases[] = {
        {{95, 250, 1150, 70}, 990, QPoint(990 - 110, 250 - kWindowGap - 100), window},
        // Near the screen's right edge: moved in.
        {{95, 250, 1150, 70}, 1300, QPoint(1366 - 220, 250 - kWindowGap - 100), window},
        // Too little room above: below.
        {{95, 100, 1150, 70}, 500, QPoint(390, 170 + kWindowGap), window},
        // Neither above nor below: beside the window, at its right where 220 px fit, else at its left.
        {{310, 60, 780, 650}, 500, QPoint(300 + 800 + kWindowGap, 50), {300, 50, 800, 700}},
        {{410, 60, 780, 650}, 500, QPoint(400 - kWindowGap - 220, 50), {400, 50, 800, 700}},
    };
    for (const Case& c : cases) {
        const QPoint place = placeClearOf(c.rows, c.nearX, c.window, dialog, kScreen);
        EXPECT_EQ(place, c.place) << c.rows.y();
        EXPECT_TRUE(kScreen.contains(QRect(place, dialog)));
        EXPECT_FALSE(QRect(place, dialog).intersects(c.rows));
    }

    // A window as wide as the screen and rows filling it: the edge with more room, the rows partly covered.
    const QRect wide(0, 0, 1366, 768);
    EXPECT_EQ(placeClearOf({10, 60, 1300, 640}, 500, wide, dialog, kScreen), QPoint(390, 768 - 100));
    EXPECT_EQ(placeClearOf({10, 80, 1300, 640}, 500, wide, dialog, kScreen), QPoint(390, 0));
}
