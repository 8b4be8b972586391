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

// The part of the screen that windows may take, on the screen of `window`: for a window that has a
// place (shown, or moved), the screen its frame lies on (the nearest where it lies on none); for one
// that has none yet, or none given, the screen of the active window, else the primary screen.
QRect availableScreenArea(const QWidget* window);

// `wanted` (a frame's left or top edge) moved into [low, low + room - size], or `low` where `size`
// exceeds `room`.
int placedAlong(int wanted, int size, int low, int room);

// Where a frame of `size` lies wholly in `area`, as near `wanted` (its top-left corner) as it can; along
// a side where the frame is larger than the area, its top or left edge at the area's.
QPoint placedInside(const QPoint& wanted, const QSize& size, const QRect& area);

// The top-left corner of a frame of `size` in `corner` of `area` (as far as the area allows).
QPoint placedInCorner(Qt::Corner corner, const QSize& size, const QRect& area);

// Where a window's `frame` goes to be in sight (its top-left corner): in `corner` of `area` when one is
// asked for; else where it is while it lies wholly on the free areas of the screens (across two of them
// too), so that a window the user placed keeps its place; else inside `area` as near as it can.
QPoint placedInSight(const QRect& frame, const QRect& area, std::optional<Qt::Corner> corner = std::nullopt);

// Keeps the top-level `window` in sight: each time it is shown, once the window manager has framed it
// (placed before by an estimated frame), its frame is moved inside the free area of its screen if some
// of it lies beyond the screens' free areas (placedInSight). The program sets it up for every window as
// the window is readied for its first showing (menus, drop-downs and tool tips excepted, which the
// toolkit keeps on the screen).
void keepFrameInSight(QWidget* window);

// Once the window manager has framed the window at its next showing, its frame goes to `corner` of the
// free area of its screen (and is kept in sight as above).
void keepFrameInCorner(QWidget* window, Qt::Corner corner);

} // namespace qm
