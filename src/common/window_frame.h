#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// Where windows stand on the screen. Rectangles are window frames (title bar and border included) in
// global coordinates. A window manager frames a window only once it is on the screen, so a frame is
// known after the first showing; before it, the frame the window will get is estimated.
namespace qm {

// What the window manager puts around the window's client area: as it framed this window at its last
// showing (hidden since or not); for a window it has not framed yet, as it framed the other windows, or
// nothing where they are on the screen without a frame (no window manager); before any is framed, an
// estimate of a title bar and border. Nothing for a frameless window.
QMargins windowFrameMargins(const QWidget* window);

// The window's frame on the screen, or where it will be once the window is shown at its place.
QRect windowFrame(const QWidget* window);

// Moves the window's frame to `topLeft` (global coordinates): at once for a window on the screen, else
// at its next showing (kept also where the window manager no longer frames a hidden window).
void placeFrameAt(QWidget* window, const QPoint& topLeft);

// The part of the screen that windows may take, on the screen of `window`: for a window that has a
// place (shown, or moved), the screen its frame lies on (the nearest where it lies on none); for one
// that has none yet, or none given, the screen of the active window, else the primary screen.
QRect availableScreenArea(const QWidget* window);

// How the toolkit lays a screen's logical pixels on the device's pixels, where the window manager
// frames windows and reserves its panels: from the screen's origin (the same in both), each coordinate
// and each length times `factor` (the display scale, QT_SCALE_FACTOR), rounded on its own. A logical
// rectangle that ends at a logical edge may thus end a pixel or two past the device's edge.
struct ScreenScale {
    qreal factor = 1;
    QPoint origin;
};

// A window's frame in logical pixels: the top-left corner of its frame, its client size and what the
// window manager puts around it.
struct Frame {
    QPoint topLeft;
    QSize client;
    QMargins margins;

    QSize size() const { return client.grownBy(margins); }
    QRect rect() const { return {topLeft, size()}; }
};

// The free area of a screen in logical pixels, with the scale of its screen.
struct FreeArea {
    QRect rect;
    ScreenScale scale;
};

// The window's frame (windowFrame and windowFrameMargins).
Frame frameOf(const QWidget* window);

// The free area of the screen availableScreenArea gives, with that screen's scale.
FreeArea freeAreaOf(const QWidget* window);

// `wanted` (a frame's left or top edge) moved into [low, low + room - size], or `low` where `size`
// exceeds `room`; in logical pixels alone.
int placedAlong(int wanted, int size, int low, int room);

// Whether the frame lies wholly inside the area: in logical pixels, and on the device's pixels whichever
// way the toolkit's roundings and the window manager's went (a frame a logical pixel short of an edge
// may end past it on the device).
bool liesInside(const Frame& frame, const FreeArea& area);

// Where the frame lies wholly inside the area as liesInside judges it (rounding towards the inside), as
// near its place as it can; along a side where it is larger than the area, its top or left edge at the
// area's.
QPoint placedInside(const Frame& frame, const FreeArea& area);

// The top-left corner of the frame in `corner` of the area (as far as the area allows), inside it as
// liesInside judges it.
QPoint placedInCorner(Qt::Corner corner, const Frame& frame, const FreeArea& area);

// The largest client size whose frame, with these margins, lies inside the area (placed at its top left).
QSize clientRoom(const QMargins& margins, const FreeArea& area);

// Where a window's frame goes to be in sight (its top-left corner): in `corner` of `area` when one is
// asked for; else where it is while it lies wholly on the free areas of the screens (across two of them
// too; judged as liesInside judges), so that a window the user placed keeps its place; else inside
// `area` as near as it can.
QPoint placedInSight(const Frame& frame, const FreeArea& area, std::optional<Qt::Corner> corner = std::nullopt);

// Keeps the top-level `window` in sight: each time it is shown, as the last thing before it goes on the
// screen (by its estimated frame), and again once the window manager has framed it, its frame is moved
// inside the free area of its screen if some of it lies beyond the screens' free areas (placedInSight).
// A window is thus in sight from its first showing, whoever placed it (the program, or the toolkit
// centring a dialog over its parent). The program sets it up for every window as the window is readied
// for its first showing (menus, drop-downs and tool tips excepted, which the toolkit keeps on the
// screen).
void keepFrameInSight(QWidget* window);

// Once the window manager has framed the window at its next showing, its frame goes to `corner` of the
// free area of its screen (and is kept in sight as above).
void keepFrameInCorner(QWidget* window, Qt::Corner corner);

} // namespace qm
