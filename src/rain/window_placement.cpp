/*
 * Computes where a window frame goes on the screen. placeBeside tries the anchor's right and then
 * its left. placeClearOf tries above, then below, then beside, then falls back to a screen edge.
 */
#include "rain/window_placement.h"

namespace qm::rain {

std::optional<QPoint> placeBeside(const QRect& anchor, const QSize& size, const QRect& screen) {
    if (size.height() > screen.height())
        return std::nullopt;
    const int top = placedAlong(anchor.top(), size.height(), screen.top(), screen.height());
    // QRect::right() is left + width - 1, hence the +1 and -1; e.g. an anchor ending at 499 with a
    // gap of 8 puts the window at 508.
    const int right = anchor.right() + 1 + kWindowGap;
    if (right + size.width() - 1 <= screen.right())
        return QPoint(right, top);
    const int left = anchor.left() - kWindowGap - size.width();
    if (left >= screen.left())
        return QPoint(left, top);
    return std::nullopt;
}

QPoint placeClearOf(const QRect& keepClear, int nearX, const QRect& window, const QSize& size, const QRect& screen) {
    // The window is centred on nearX first, then placedAlong fits it to the screen.
    const int x = placedAlong(nearX - size.width() / 2, size.width(), screen.left(), screen.width());
    const int above = keepClear.top() - kWindowGap - size.height();
    if (above >= screen.top())
        return {x, above};
    const int below = keepClear.bottom() + 1 + kWindowGap;
    if (below + size.height() - 1 <= screen.bottom())
        return {x, below};
    if (const std::optional<QPoint> beside = placeBeside(window, size, screen))
        return *beside;
    // No place leaves the rows whole: the screen's top or bottom edge, on the side with more room.
    const int roomAbove = keepClear.top() - screen.top();
    const int roomBelow = screen.bottom() - keepClear.bottom();
    // When the room above and below is equal, the top edge wins.
    return {x, roomAbove >= roomBelow ? screen.top() : screen.bottom() + 1 - size.height()};
}

} // namespace qm::rain
