#include "common/window_frame.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtMath>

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

// The frame the window manager has given the window, as the toolkit knows it: nothing before it is
// framed, and, where the window manager takes the frame away from a hidden window, after.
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

ScreenScale scaleOf(const QScreen* screen) {
    return {screen->devicePixelRatio(), screen->geometry().topLeft()};
}

// A frame along one axis, in logical pixels: where it starts, the window manager's margin before the
// client, the client's length and the margin after it.
struct Span {
    int start;
    int before;
    int client;
    int after;

    int length() const { return before + client + after; }
};

// An area along one axis, in logical pixels, with its screen's scale along it.
struct Stretch {
    int start;
    int length;
    qreal factor;
    int origin;
};

Span spanAcross(const Frame& frame) {
    return {frame.topLeft.x(), frame.margins.left(), frame.client.width(), frame.margins.right()};
}
Span spanDown(const Frame& frame) {
    return {frame.topLeft.y(), frame.margins.top(), frame.client.height(), frame.margins.bottom()};
}
Stretch stretchAcross(const FreeArea& area) {
    return {area.rect.left(), area.rect.width(), area.scale.factor, area.scale.origin.x()};
}
Stretch stretchDown(const FreeArea& area) {
    return {area.rect.top(), area.rect.height(), area.scale.factor, area.scale.origin.y()};
}

// The device pixels of a logical position and of a logical length, as the toolkit works them out.
int deviceAt(int logical, qreal factor, int origin) {
    return origin + qRound((logical - origin) * factor);
}
int deviceLength(int logical, qreal factor) {
    return qRound(logical * factor);
}

// The device lengths (or offsets from a screen's origin) that the toolkit shows as `logical` logical
// pixels: it multiplies them by the inverse of the scale and rounds.
struct DeviceRange {
    int least;
    int most;
};
DeviceRange deviceRange(int logical, qreal factor) {
    const qreal inverse = qreal(1) / factor;
    const int from = qFloor((logical - 1) * factor) - 1;
    const int to = qCeil((logical + 1) * factor) + 1;
    std::optional<DeviceRange> range;
    for (int device = from; device <= to; ++device) {
        if (qRound(device * inverse) != logical)
            continue;
        if (!range)
            range = DeviceRange{device, device};
        range->most = device;
    }
    return range.value_or(DeviceRange{deviceLength(logical, factor), deviceLength(logical, factor)});
}

// The device pixels [low, high) a frame may take along one axis when its frame starts at logical
// `start`: whether the window manager places it by its frame's corner or by its client's (either
// happens, as the window is new or shown again), and whatever device margins gave the logical ones.
struct DeviceExtent {
    int low;
    int high;
};
DeviceExtent deviceExtent(int start, const Span& span, const Stretch& along) {
    const int before = deviceRange(span.before, along.factor).most;
    const int after = deviceRange(span.after, along.factor).most;
    const int byFrame = deviceAt(start, along.factor, along.origin);
    const int client = deviceAt(start + span.before, along.factor, along.origin);
    return {std::min(byFrame, client - before),
            std::max(byFrame + before, client) + deviceLength(span.client, along.factor) + after};
}

// The device pixels surely inside the area along one axis: the latest start and the earliest end that
// its logical start and length may stand for.
DeviceExtent deviceInside(const Stretch& along) {
    const DeviceRange start = deviceRange(along.start - along.origin, along.factor);
    return {along.origin + start.most, along.origin + start.least + deviceRange(along.length, along.factor).least};
}

// Enough steps of a logical pixel to make up for the roundings at any scale.
constexpr int kMostNudges = 8;

// The first and the last logical start at which a frame lies inside the area along one axis, logically
// and on the device; the last is before the first where the frame is larger than the area.
struct Starts {
    int first;
    int last;
};
Starts startsInside(const Span& span, const Stretch& along) {
    const DeviceExtent inside = deviceInside(along);
    Starts starts{along.start, along.start + along.length - span.length()};
    for (int i = 0; i < kMostNudges && deviceExtent(starts.first, span, along).low < inside.low; ++i)
        ++starts.first;
    for (int i = 0; i < kMostNudges && deviceExtent(starts.last, span, along).high > inside.high; ++i)
        --starts.last;
    return starts;
}

bool insideAlong(const Span& span, const Stretch& along) {
    const Starts starts = startsInside(span, along);
    return span.start >= starts.first && span.start <= starts.last;
}

// Along one axis: `wanted` moved inside, or the first start inside where the frame is larger.
int placedAlongInside(int wanted, const Span& span, const Stretch& along) {
    const Starts starts = startsInside(span, along);
    return starts.last < starts.first ? starts.first : std::clamp(wanted, starts.first, starts.last);
}

// The device pixels the frame may take, and those surely inside a screen's free area.
QRect deviceRect(const Frame& frame, const ScreenScale& scale) {
    const DeviceExtent across = deviceExtent(frame.topLeft.x(), spanAcross(frame), {0, 0, scale.factor, scale.origin.x()});
    const DeviceExtent down = deviceExtent(frame.topLeft.y(), spanDown(frame), {0, 0, scale.factor, scale.origin.y()});
    return QRect(QPoint(across.low, down.low), QPoint(across.high - 1, down.high - 1));
}
QRect deviceRect(const FreeArea& area) {
    const DeviceExtent across = deviceInside(stretchAcross(area));
    const DeviceExtent down = deviceInside(stretchDown(area));
    return QRect(QPoint(across.low, down.low), QPoint(across.high - 1, down.high - 1));
}

// The free area of the screen `frame` lies on.
FreeArea freeAreaNear(const QRect& frame) {
    const QScreen* screen = screenNearest(frame);
    return screen ? FreeArea{screen->availableGeometry(), scaleOf(screen)} : FreeArea{QRect(0, 0, 1024, 768), {}};
}

// Whether `frame` lies wholly on the free areas of the screens, in logical pixels and on the device.
bool onFreeArea(const Frame& frame) {
    QRegion free;
    QRegion freeOnDevice;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const FreeArea area{screen->availableGeometry(), scaleOf(screen)};
        free += area.rect;
        freeOnDevice += deviceRect(area);
    }
    // Worked out on the screen holding the frame's centre, as the toolkit does.
    const QScreen* own = screenNearest(frame.rect());
    const ScreenScale scale = own ? scaleOf(own) : ScreenScale{};
    return (QRegion(frame.rect()) - free).isEmpty() && (QRegion(deviceRect(frame, scale)) - freeOnDevice).isEmpty();
}

// Watches one top-level window: each time it is shown, as the last thing before it goes on the screen,
// its frame is placed (by the frame it will get) inside the screen's free area, or in the corner asked
// for; and again as soon as the window manager has framed it, should its frame differ. A window manager
// frames a window before mapping it; the window is then moved, and exposed. A window the platform places
// itself (neither the program nor the toolkit did) is put in place once exposed, framed or not (no
// window manager). While the window is hidden, or shown and not framed yet, the keeper holds where its
// frame goes: a window manager may take the frame away on hiding, and with it the toolkit's knowledge of
// where the frame was.
class FrameKeeper : public QObject {
    Q_OBJECT

public:
    explicit FrameKeeper(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QLatin1String(kFrameKeeper));
        window->installEventFilter(this);
    }

    void setCorner(Qt::Corner corner) { corner_ = corner; }
    // Where the frame goes, while the window is hidden or not framed yet.
    std::optional<QPoint> frameWanted() const { return frameWanted_; }
    // What the window manager put around the window when it last framed it.
    QMargins lastMargins() const { return lastMargins_; }

    // Puts the frame's top left corner at `place` in the way that holds for what the toolkit knows of
    // the frame. Framed now (or hidden with the frame it had), the toolkit adds the frame to the client's
    // place itself. A window the window manager framed before, which took the frame away on hiding: the
    // client goes where the frame it had puts it. One never framed: the frame's corner is given to the
    // window manager, which places a frame by it, so that the frame goes there whatever frame it gets.
    void moveFrame(const QPoint& place) {
        if (!framedMargins(window_).isNull()) {
            window_->move(place);
            return;
        }
        frameWanted_ = place;
        if (!window_->testAttribute(Qt::WA_WState_Created)) {
            window_->move(place); // taken as the frame's place until the window manager frames it
        } else if (!lastMargins_.isNull()) {
            window_->setGeometry(QRect(place + QPoint(lastMargins_.left(), lastMargins_.top()), window_->size()));
        } else if (QWindow* handle = window_->windowHandle()) {
            handle->setFramePosition(place);
        }
    }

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
                shownAs_.reset();
                // Where it was left, before the window manager takes the frame away.
                if (noteFrame())
                    frameWanted_ = window_->frameGeometry().topLeft();
                framing_ = false;
                corner_.reset(); // asked for the showing that ends here
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate:
                if (framing_ && noteFrame())
                    putInPlace(true);
                break;
            default:
                break;
            }
        } else if (watched == nativeWindow_ && framing_) {
            if (event->type() == QEvent::Show) {
                // The last moment before the window goes on the screen (the toolkit has placed and sized
                // it, a dialog over its parent).
                if (placedBeforeShowing())
                    placeBeforeShowing();
            } else if (event->type() == QEvent::Expose) {
                if (noteFrame())
                    putInPlace(true);
                else if (!exposed_ && !placedBeforeShowing())
                    putInPlace(false);
                exposed_ = true;
            }
        }
        return false;
    }

private:
    // The native window tells when it goes on the screen, and takes the exposures.
    void watchNativeWindow() {
        QWindow* handle = window_->windowHandle();
        if (!handle || handle == nativeWindow_)
            return;
        if (nativeWindow_)
            nativeWindow_->removeEventFilter(this);
        nativeWindow_ = handle;
        handle->installEventFilter(this);
    }

    // Whether the window manager has framed the window: its margins are then kept, and where its frame
    // is is the toolkit's to tell.
    bool noteFrame() {
        const QMargins margins = framedMargins(window_);
        if (margins.isNull())
            return false;
        lastMargins_ = margins;
        frameWanted_.reset();
        return true;
    }

    // Whether the window has a place of the program's or the toolkit's (a dialog is placed over its
    // parent, and not marked as moved): one the platform places itself is judged once it is exposed.
    bool placedBeforeShowing() const {
        return window_->testAttribute(Qt::WA_Moved) || qobject_cast<const QDialog*>(window_) || frameWanted_;
    }

    // By the frame it will get.
    void placeBeforeShowing() {
        Frame frame = frameOf(window_);
        const QPoint place = placedInSight(frame, freeAreaOf(window_), corner_);
        frame.topLeft = place;
        shownAs_ = frame;
        moveFrame(place);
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
        // Framed, a window placed before it was shown is where it was put, with the frame it got: the
        // toolkit's own idea of where it is may lag behind, or pass through another place, while the
        // window manager frames it.
        Frame frame = frameOf(window_);
        if (framed && shownAs_)
            frame.topLeft = shownAs_->topLeft;
        if (framed)
            shownAs_.reset();
        const QPoint place = placedInSight(frame, freeAreaNear(frame.rect()), corner_);
        if (framed)
            corner_.reset();
        if (place != frame.topLeft)
            moveFrame(place);
    }

    QWidget* window_;
    QPointer<QWindow> nativeWindow_;
    std::optional<Qt::Corner> corner_;
    std::optional<QPoint> frameWanted_;
    std::optional<Frame> shownAs_; // as placed before this showing, until framed
    QMargins lastMargins_;
    bool framing_ = false; // shown, and not framed yet
    bool exposed_ = false; // exposed since it was shown
};

const FrameKeeper* existingKeeper(const QWidget* window) {
    return window->findChild<FrameKeeper*>(QLatin1String(kFrameKeeper), Qt::FindDirectChildrenOnly);
}

FrameKeeper* frameKeeper(QWidget* window) {
    auto* keeper = window->findChild<FrameKeeper*>(QLatin1String(kFrameKeeper), Qt::FindDirectChildrenOnly);
    return keeper ? keeper : new FrameKeeper(window);
}

// The frame the window manager gave the window: as it is now, else as it was when it last framed it.
QMargins knownMargins(const QWidget* window) {
    const QMargins now = framedMargins(window);
    if (!now.isNull())
        return now;
    const FrameKeeper* keeper = existingKeeper(window);
    return keeper ? keeper->lastMargins() : QMargins();
}

} // namespace

QMargins windowFrameMargins(const QWidget* window) {
    if (frameless(window))
        return {};
    const QMargins own = knownMargins(window);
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
        const QMargins m = knownMargins(other);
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
    const QSize size = window->size().grownBy(windowFrameMargins(window));
    if (!framedMargins(window).isNull())
        return window->frameGeometry();
    if (const FrameKeeper* keeper = existingKeeper(window); keeper && keeper->frameWanted())
        return {*keeper->frameWanted(), size};
    return {window->pos(), size};
}

void placeFrameAt(QWidget* window, const QPoint& topLeft) {
    if (window->isWindow() && placedByTheUser(window))
        frameKeeper(window)->moveFrame(topLeft);
    else
        window->move(topLeft);
}

Frame frameOf(const QWidget* window) {
    return {windowFrame(window).topLeft(), window->size(), windowFrameMargins(window)};
}

FreeArea freeAreaOf(const QWidget* window) {
    const QScreen* screen = nullptr;
    if (window && (window->isVisible() || window->testAttribute(Qt::WA_Moved)))
        screen = screenNearest(windowFrame(window));
    else if (const QWidget* active = QApplication::activeWindow(); active && active != window)
        screen = screenNearest(windowFrame(active));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {QRect(0, 0, 1024, 768), {}};
    return {screen->availableGeometry(), scaleOf(screen)};
}

QRect availableScreenArea(const QWidget* window) {
    return freeAreaOf(window).rect;
}

int placedAlong(int wanted, int size, int low, int room) {
    return size >= room ? low : std::clamp(wanted, low, low + room - size);
}

bool liesInside(const Frame& frame, const FreeArea& area) {
    return insideAlong(spanAcross(frame), stretchAcross(area)) && insideAlong(spanDown(frame), stretchDown(area));
}

QPoint placedInside(const Frame& frame, const FreeArea& area) {
    return {placedAlongInside(frame.topLeft.x(), spanAcross(frame), stretchAcross(area)),
            placedAlongInside(frame.topLeft.y(), spanDown(frame), stretchDown(area))};
}

QPoint placedInCorner(Qt::Corner corner, const Frame& frame, const FreeArea& area) {
    const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
    const bool bottom = corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner;
    const QPoint wanted(right ? area.rect.right() + 1 - frame.size().width() : area.rect.left(),
                        bottom ? area.rect.bottom() + 1 - frame.size().height() : area.rect.top());
    return placedInside({wanted, frame.client, frame.margins}, area);
}

QSize clientRoom(const QMargins& margins, const FreeArea& area) {
    // Along each axis, from the first start inside, the client that fills the rest of the area, shortened
    // until its frame ends inside on the device too.
    const auto room = [](Span span, const Stretch& along) {
        span.start = startsInside(span, along).first;
        span.client = std::max(0, along.start + along.length - span.start - span.before - span.after);
        const int end = deviceInside(along).high;
        for (int i = 0; i < kMostNudges && span.client > 0 && deviceExtent(span.start, span, along).high > end; ++i)
            --span.client;
        return span.client;
    };
    const Frame frame{area.rect.topLeft(), {}, margins};
    return {room(spanAcross(frame), stretchAcross(area)), room(spanDown(frame), stretchDown(area))};
}

QPoint placedInSight(const Frame& frame, const FreeArea& area, std::optional<Qt::Corner> corner) {
    if (corner)
        return placedInCorner(*corner, frame, area);
    if (onFreeArea(frame))
        return frame.topLeft;
    return placedInside(frame, area);
}

void keepFrameInSight(QWidget* window) {
    if (window->isWindow() && placedByTheUser(window))
        frameKeeper(window);
}

void keepFrameInCorner(QWidget* window, Qt::Corner corner) {
    frameKeeper(window)->setCorner(corner);
}

} // namespace qm

// The meta-object of the classes above, which QObject::findChild needs.
#include "window_frame.moc"
