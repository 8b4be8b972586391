#include "common/window_frame.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace qm {

namespace {

const char* const kFrameKeeper = "qm_frameKeeper";

// Before any window is framed: a title bar and a border of the size most window managers draw.
constexpr QMargins kEstimatedFrame(4, 32, 4, 4);

bool frameless(const QWidget* window) {
    return window->windowFlags() & Qt::FramelessWindowHint;
}

// A window the user places, which a window manager frames (not a menu, a drop-down or a tool tip,
// which the toolkit keeps on the screen itself).
bool placedByTheUser(const QWidget* window) {
    switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
    case Qt::SplashScreen:
        return true;
    default:
        return false;
    }
}

// The frame the window manager gave the window, as far as it has framed it: the toolkit keeps the frame
// of the last showing while the window is hidden.
QMargins framedMargins(const QWidget* window) {
    if (frameless(window))
        return {};
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The screen that `frame` lies on: the one holding its centre, else the one nearest to it.
const QScreen* screenNearest(const QRect& frame) {
    const QPoint centre = frame.center();
    const QScreen* nearest = nullptr;
    long long nearestDistance = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        const long long dx = std::max({area.left() - centre.x(), 0, centre.x() - area.right()});
        const long long dy = std::max({area.top() - centre.y(), 0, centre.y() - area.bottom()});
        const long long distance = dx * dx + dy * dy;
        if (!nearest || distance < nearestDistance) {
            nearest = screen;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// Whether `frame` lies wholly on the free areas of the screens.
bool onFreeArea(const QRect& frame) {
    QRegion free;
    for (const QScreen* screen : QGuiApplication::screens())
        free += screen->availableGeometry();
    return (QRegion(frame) - free).isEmpty();
}

// Watches one top-level window: each time it is shown, as soon as the window manager has framed it, its
// frame is put inside the screen's free area (or in the corner asked for). A window manager frames a
// window before mapping it; the window is then moved, and exposed. A window exposed without a frame has
// none (no window manager): it is put in place as it is, and again should a frame come later.
class FrameKeeper : public QObject {
public:
    explicit FrameKeeper(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QLatin1String(kFrameKeeper));
        window->installEventFilter(this);
    }

    void setCorner(Qt::Corner corner) { corner_ = corner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            switch (event->type()) {
            case QEvent::Show:
                framing_ = true;
                exposed_ = false;
                watchNativeWindow();
                break;
            case QEvent::Hide:
                framing_ = false;
                corner_.reset(); // asked for the showing that ends here
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate:
                if (framing_ && !framedMargins(window_).isNull())
                    putInPlace(true);
                break;
            default:
                break;
            }
        } else if (watched == nativeWindow_ && event->type() == QEvent::Expose && framing_) {
            const bool framed = !framedMargins(window_).isNull();
            if (framed || !exposed_)
                putInPlace(framed);
            exposed_ = true;
        }
        return false;
    }

private:
    // The native window takes the exposures.
    void watchNativeWindow() {
        QWindow* handle = window_->windowHandle();
        if (!handle || handle == nativeWindow_)
            return;
        if (nativeWindow_)
            nativeWindow_->removeEventFilter(this);
        nativeWindow_ = handle;
        handle->installEventFilter(this);
    }

    // Once the event that told of the frame is through.
    void putInPlace(bool framed) {
        if (framed)
            framing_ = false;
        QMetaObject::invokeMethod(this, [this, framed] { keepInSight(framed); }, Qt::QueuedConnection);
    }

    void keepInSight(bool framed) {
        if (!window_->isVisible())
            return;
        const QRect frame = window_->frameGeometry();
        const QPoint place = placedInSight(frame, availableScreenArea(window_), corner_);
        if (framed)
            corner_.reset();
        if (place != frame.topLeft())
            window_->move(place);
    }

    QWidget* window_;
    QPointer<QWindow> nativeWindow_;
    std::optional<Qt::Corner> corner_;
    bool framing_ = false; // shown, and not framed yet
    bool exposed_ = false; // exposed since it was shown
};

FrameKeeper* frameKeeper(QWidget* window) {
    auto* keeper = window->findChild<FrameKeeper*>(QLatin1String(kFrameKeeper), Qt::FindDirectChildrenOnly);
    return keeper ? keeper : new FrameKeeper(window);
}

} // namespace

QMargins windowFrameMargins(const QWidget* window) {
    if (frameless(window))
        return {};
    const QMargins own = framedMargins(window);
    if (!own.isNull())
        return own;
    // Not framed yet: the window manager will frame it as it framed the other windows. A window on the
    // screen without a frame tells that there is none to do it.
    QMargins largest;
    bool shownUnframed = false;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || frameless(other) ||
            (other->windowType() != Qt::Window && other->windowType() != Qt::Dialog))
            continue;
        const QMargins m = framedMargins(other);
        if (m.top() > largest.top())
            largest = m;
        else if (m.isNull() && other->isVisible() && other->windowHandle() && other->windowHandle()->isExposed())
            shownUnframed = true;
    }
    if (!largest.isNull())
        return largest;
    return shownUnframed ? QMargins() : kEstimatedFrame;
}

QRect windowFrame(const QWidget* window) {
    if (!framedMargins(window).isNull())
        return window->frameGeometry();
    return {window->pos(), window->size().grownBy(windowFrameMargins(window))};
}

QRect availableScreenArea(const QWidget* window) {
    const QScreen* screen = nullptr;
    if (window && (window->isVisible() || window->testAttribute(Qt::WA_Moved)))
        screen = screenNearest(windowFrame(window));
    else if (const QWidget* active = QApplication::activeWindow(); active && active != window)
        screen = screenNearest(windowFrame(active));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

int placedAlong(int wanted, int size, int low, int room) {
    return size >= room ? low : std::clamp(wanted, low, low + room - size);
}

QPoint placedInside(const QPoint& wanted, const QSize& size, const QRect& area) {
    return {placedAlong(wanted.x(), size.width(), area.left(), area.width()),
            placedAlong(wanted.y(), size.height(), area.top(), area.height())};
}

QPoint placedInCorner(Qt::Corner corner, const QSize& size, const QRect& area) {
    const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
    const bool bottom = corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner;
    const QPoint wanted(right ? area.right() + 1 - size.width() : area.left(),
                        bottom ? area.bottom() + 1 - size.height() : area.top());
    return placedInside(wanted, size, area);
}

QPoint placedInSight(const QRect& frame, const QRect& area, std::optional<Qt::Corner> corner) {
    if (corner)
        return placedInCorner(*corner, frame.size(), area);
    if (onFreeArea(frame))
        return frame.topLeft();
    return placedInside(frame.topLeft(), frame.size(), area);
}

void keepFrameInSight(QWidget* window) {
    if (window->isWindow() && placedByTheUser(window))
        frameKeeper(window);
}

void keepFrameInCorner(QWidget* window, Qt::Corner corner) {
    frameKeeper(window)->setCorner(corner);
}

} // namespace qm
