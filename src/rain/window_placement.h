#pragma once

#include "common/window_frame.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the windows of the detailed storm sewer go on the screen, so that the one the user needs next
// is in sight and does not hide what it works on. Rectangles are window frames in global coordinates
// (qm::windowFrame).
namespace qm::rain {

// The space left between two windows placed side by side, px.
inline constexpr int kWindowGap = 8;

// Where a frame of `size` goes beside `anchor`, its top level with the anchor's as far as the screen
// allows: at the anchor's right, or at its left where the screen has no room at the right; in either
// case wholly on `screen` and clear of the anchor. Nothing when neither side has room.
std::optional<QPoint> placeBeside(const QRect& anchor, const QSize& size, const QRect& screen);

// Where a frame of `size` goes on `screen` without covering `keepClear` (the rows a dialog changes):
// just above it, centred on `nearX` as far as the screen allows; else just below it; else beside
// `window` (the window holding those rows), at its right or its left; else at the edge of the screen
// above or below it that leaves the most of it in sight.
QPoint placeClearOf(const QRect& keepClear, int nearX, const QRect& window, const QSize& size, const QRect& screen);

} // namespace qm::rain
