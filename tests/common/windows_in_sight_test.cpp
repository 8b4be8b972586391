#include "common/message_box.h"
#include "common/window_frame.h"
#include "support/window_test.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QScreen>
#include <QWindow>
#include <QtMath>

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Every window opens with its frame, title bar included, on the free area of its screen; a window
// larger than that area has its frame's top left corner at the area's. The suite runs on headless
// screens of 800 × 600, 1024 × 768 and 1366 × 768 at a scale of 150 % (911 × 512), and on two headless
// screens side by side, the primary one on the right, whose free area starts at x = 1366. A headless
// screen has no window manager: it frames each window with a thin border and no title bar, and its
// free area is the whole screen. Real title bars and panels are checked on X servers with a window
// manager (tests/common/with_window_manager.sh, which sets QUILLMERE_WINDOW_MANAGER): twm on Xvfb at
// 1366 × 768, and openbox at 1280 × 720 with panels along the top and the bottom, both at 150 %. There
// each window is judged as the X server shows it to any other program: its window manager's frame, on
// the device's pixels, where it was when the window manager first mapped it (a window that first shows
// out of sight and is moved in after does not pass) and where it is once in place, against the free area
// the window manager publishes (_NET_WORKAREA), or the whole screen where it publishes none (twm).
namespace {

// The top-level windows the user sees (a minimised window is not on the screen).
QList<QWidget*> shownWindows() {
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
            shown << w;
    return shown;
}

std::string describe(const QRect& r) {
    return std::to_string(r.width()) + "×" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

// The display scale of the screens (QT_SCALE_FACTOR).
qreal displayScale() {
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

// How far a frame put against an edge of the area may stay short of it, in the pixels judged. At a
// scale other than 1 the program rounds towards the inside where it cannot know which way a rounding
// went; each of four costs less than a logical pixel's device pixels (up to 1 of them at 150 %, 2 at
// 250 %): the free area's far edge and the window manager's margin on that side, both known only as
// rounded to logical pixels; the window's place, given in whole logical pixels; and whether the window
// manager places the window by its frame or by its client. None at 100 %, where nothing is rounded.
int edgeSlack(bool devicePixels) {
    const qreal scale = displayScale();
    const int device = 4 * (qCeil(scale) - 1);
    return devicePixels ? device : qCeil(device / scale);
}

// Along each side the frame lies within the area, or, larger than the area, starts at its edge (or
// within `slack` of it, inside).
bool inSight(const QRect& frame, const QRect& area, int slack) {
    const auto along = [slack](int low, int size, int areaLow, int areaSize) {
        return size > areaSize ? low >= areaLow && low <= areaLow + slack
                               : low >= areaLow && low + size <= areaLow + areaSize;
    };
    return along(frame.left(), frame.width(), area.left(), area.width()) &&
           along(frame.top(), frame.height(), area.top(), area.height());
}

// Whether the frame ends at the area's bottom right corner, or within `slack` of it, inside.
bool inBottomRightCorner(const QRect& frame, const QRect& area, int slack) {
    const QPoint gap = area.bottomRight() - frame.bottomRight();
    return area.contains(frame) && gap.x() >= 0 && gap.x() <= slack && gap.y() >= 0 && gap.y() <= slack;
}

// What the X server shows, as any other program on the desktop sees it, read on a connection of the
// test's own: the windows under the root (the window manager's frames, each holding one of the
// program's windows), with where each was when it was last mapped (its first showing since) and where
// it is now, outer border included; and the free area the window manager publishes. In the device's
// pixels.
class XScreen {
public:
    struct Showing {
        QRect first; // when the window manager mapped the frame
        QRect now;
        bool framed; // in a frame of the window manager's, not on the root itself
    };

    XScreen() : x_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(x_))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
        root_ = screen->root;
        rootRect_ = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
        // Told of every window under the root made, moved, mapped, reparented and destroyed from now on.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_, root_, XCB_CW_EVENT_MASK, &mask);
        for (xcb_window_t child : children(root_))
            noteExisting(child);
        update();
    }
    ~XScreen() { xcb_disconnect(x_); }
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool connected() const { return !xcb_connection_has_error(x_); }

    // The free area the window manager publishes for the first desktop, or the whole screen where it
    // publishes none.
    QRect workArea() {
        const xcb_atom_t workArea = atom("_NET_WORKAREA");
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(x_, xcb_get_property(x_, 0, root_, workArea, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16)
            return rootRect_;
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    }

    // The frame that holds the window `client` (the window under the root it lies in), once it is mapped
    // there; nothing before.
    std::optional<Showing> showing(xcb_window_t client) {
        xcb_window_t top = client;
        for (;;) {
            const std::optional<xcb_window_t> parent = parentOf(top);
            if (!parent)
                return std::nullopt;
            if (*parent == root_)
                break;
            top = *parent;
        }
        update(); // all that was told before the answers
        const auto found = tops_.find(top);
        if (found == tops_.end() || !found->second.mapped || !found->second.first)
            return std::nullopt;
        return Showing{*found->second.first, found->second.now, top != client};
    }

    // Returns once the window manager has handled every request the X server took before this call, or
    // false when it has not within kStateWaitMs: a window of the test's own under the root, never mapped,
    // is resized, and the window manager, which is given every such request of a top-level window,
    // passes it on in its turn.
    bool throughWindowManager() {
        if (probe_ == XCB_WINDOW_NONE) {
            probe_ = xcb_generate_id(x_);
            xcb_create_window(x_, XCB_COPY_FROM_PARENT, probe_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                              XCB_COPY_FROM_PARENT, 0, nullptr);
        }
        const uint32_t width = tops_[probe_].now.width() == 1 ? 2 : 1;
        xcb_configure_window(x_, probe_, XCB_CONFIG_WINDOW_WIDTH, &width);
        xcb_flush(x_);
        const QDeadlineTimer deadline(kStateWaitMs);
        for (;;) {
            update();
            if (tops_[probe_].now.width() == int(width))
                return true;
            if (deadline.hasExpired())
                return false;
            pollfd wait{xcb_get_file_descriptor(x_), POLLIN, 0};
            ::poll(&wait, 1, int(std::min<qint64>(deadline.remainingTime(), 100)));
        }
    }

    // Whether the window manager has let the window `client` go: back under the root, unmapped (as
    // it hands a window back once the program hides it).
    bool withdrawn(xcb_window_t client) {
        if (parentOf(client) != root_)
            return false;
        update();
        const auto found = tops_.find(client);
        return found != tops_.end() && !found->second.mapped;
    }

private:
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    template <class T>
    using Reply = std::unique_ptr<T, Free>;

    struct Top {
        QRect now;
        bool mapped = false;
        std::optional<QRect> first;
    };

    static QRect outer(int x, int y, int width, int height, int border) {
        return QRect(x, y, width + 2 * border, height + 2 * border);
    }

    xcb_atom_t atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 1, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::vector<xcb_window_t> children(xcb_window_t window) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x_, xcb_query_tree(x_, window), nullptr));
        if (!tree)
            return {};
        const xcb_window_t* first = xcb_query_tree_children(tree.get());
        return {first, first + xcb_query_tree_children_length(tree.get())};
    }

    std::optional<xcb_window_t> parentOf(xcb_window_t window) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x_, xcb_query_tree(x_, window), nullptr));
        if (!tree)
            return std::nullopt;
        return tree->parent;
    }

    // A window under the root that was there before this connection looked: where it is, and mapped as
    // it is now (its first showing was not seen).
    void noteExisting(xcb_window_t window) {
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(x_, xcb_get_geometry(x_, window), nullptr));
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(x_, xcb_get_window_attributes(x_, window), nullptr));
        if (!geometry || !attributes)
            return;
        Top& top = tops_[window];
        top.now = outer(geometry->x, geometry->y, geometry->width, geometry->height, geometry->border_width);
        top.mapped = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // Takes in what the X server has told up to now: every event it sent before answering this request.
    void update() {
        Reply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_)) {
            take(event);
            std::free(event);
        }
    }

    void take(const xcb_generic_event_t* event) {
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (e->parent == root_)
                tops_[e->window] = {outer(e->x, e->y, e->width, e->height, e->border_width), false, std::nullopt};
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (const auto found = tops_.find(e->window); e->event == root_ && found != tops_.end())
                found->second.now = outer(e->x, e->y, e->width, e->height, e->border_width);
            break;
        }
        case XCB_GRAVITY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_gravity_notify_event_t*>(event);
            if (const auto found = tops_.find(e->window); e->event == root_ && found != tops_.end())
                found->second.now.moveTopLeft(QPoint(e->x, e->y));
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (const auto found = tops_.find(e->window); e->event == root_ && found != tops_.end()) {
                found->second.mapped = true;
                found->second.first = found->second.now;
            }
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
            if (const auto found = tops_.find(e->window); e->event == root_ && found != tops_.end())
                found->second.mapped = false;
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (e->event != root_)
                break;
            if (e->parent == root_)
                noteExisting(e->window); // back under the root, unmapped
            else
                tops_.erase(e->window); // into a frame
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (e->event == root_)
                tops_.erase(e->window);
            break;
        }
        default:
            break;
        }
    }

    xcb_connection_t* x_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t probe_ = XCB_WINDOW_NONE;
    QRect rootRect_;
    std::map<xcb_window_t, Top> tops_;
};

// On an X server with a window manager: the X server as the test sees it, from the start of the test.
std::unique_ptr<XScreen>& xScreen() {
    static std::unique_ptr<XScreen> screen;
    return screen;
}

bool onXWithWindowManager() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           qEnvironmentVariableIsSet("QUILLMERE_WINDOW_MANAGER");
}

// The window's frame as the toolkit has it now (the widget's own copy of it is updated only on the
// window's next move or resize), in logical pixels.
QRect frameOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle ? window->geometry().marginsAdded(handle->frameMargins()) : window->frameGeometry();
}

bool framed(const QWidget* window) {
    return frameOf(window) != window->geometry();
}

// Whether a frame in logical pixels stands for one in the device's: each edge within the roundings of
// a position and a margin.
bool standsFor(const QRect& logical, const QRect& device) {
    const qreal scale = displayScale();
    const int near = qCeil(scale) + 1;
    const auto close = [&](int l, int d) { return std::abs(qRound(l * scale) - d) <= near; };
    return close(logical.left(), device.left()) && close(logical.top(), device.top()) &&
           close(logical.left() + logical.width(), device.left() + device.width()) &&
           close(logical.top() + logical.height(), device.top() + device.height());
}

// A window as it is judged: headless, its frame as the toolkit has it against the free area the program
// takes for its screen (a headless screen tells nothing else); on an X server, its window manager's
// frame as the X server shows it, where it first showed and where it is now, against the free area the
// window manager publishes.
struct Judged {
    bool shown = false;        // framed and on the screen
    QRect first;               // the frame at its first showing
    QRect now;                 // the frame now
    QRect area;                // the free area
    int slack = 0;             // see edgeSlack
    std::string name;
};

Judged judged(QWidget* window) {
    Judged j;
    j.name = window->objectName().toStdString();
    if (onXWithWindowManager()) {
        XScreen& x = *xScreen();
        const std::optional<XScreen::Showing> showing = x.showing(xcb_window_t(window->winId()));
        // Framed by the window manager, and the program has taken in that it is exposed and where: its
        // own frame, in logical pixels, stands for the one the X server shows (as a user sees the window
        // only once the program has drawn it where it is).
        j.shown = showing && showing->framed && window->windowHandle()->isExposed() && framed(window) &&
                  standsFor(frameOf(window), showing->now);
        if (showing) {
            j.first = showing->first;
            j.now = showing->now;
        }
        j.area = x.workArea();
        j.slack = edgeSlack(true);
    } else {
        // Headless: framed at once; an X server without a window manager frames nothing.
        j.shown = QGuiApplication::platformName() != QLatin1String("offscreen") || framed(window);
        j.first = j.now = frameOf(window);
        j.area = qm::availableScreenArea(window);
        j.slack = edgeSlack(false);
    }
    return j;
}

void expectInSight(const Judged& j, const char* moment) {
    EXPECT_TRUE(j.shown) << j.name << " " << moment << ": not framed on the screen";
    EXPECT_TRUE(inSight(j.first, j.area, j.slack))
        << j.name << " " << moment << ": first shown with its frame " << describe(j.first) << ", free area "
        << describe(j.area);
    EXPECT_TRUE(inSight(j.now, j.area, j.slack))
        << j.name << " " << moment << ": frame " << describe(j.now) << ", free area " << describe(j.area);
}

// Lets everything that places the windows run its course: the program takes in what the window system
// told it and does what that leads to; on an X server, the server takes the program's requests and the
// window manager handles them (false when it does not answer).
bool syncWithTheScreen() {
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    if (!onXWithWindowManager())
        return true;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* program = x11->connection();
        std::free(xcb_get_input_focus_reply(program, xcb_get_input_focus(program), nullptr));
    }
    return xScreen()->throughWindowManager();
}

// A window as judged together with the frame the program has for it, to tell when it has stopped moving.
struct Look {
    Judged judged;
    QRect programFrame;

    bool operator==(const Look& o) const {
        return judged.name == o.judged.name && judged.shown == o.judged.shown && judged.first == o.judged.first && judged.now == o.judged.now &&
               judged.area == o.judged.area && programFrame == o.programFrame;
    }
};

// Where a window was seen last, for a failure.
std::string describe(const Judged& j) {
    return j.name + (j.shown ? " framed on the screen at " : " not framed on the screen, last seen at ") + describe(j.now);
}

// The windows `windows` gives as judged (into `seenLast`) once each is on the screen (framed, and as the
// program has it) and nothing moves them any more: the same windows the same in two looks with a round
// of syncWithTheScreen between them (headless at once; on an X server once the window manager has
// framed them and the program has done placing them). Fails at once when the window manager does not
// answer, and when the windows have not got there within kStateWaitMs, saying where each was seen last.
::testing::AssertionResult settled(const std::function<QList<QWidget*>()>& windows, std::vector<Judged>* seenLast) {
    const auto looks = [&] {
        std::vector<Look> all;
        for (QWidget* w : windows())
            all.push_back({judged(w), frameOf(w)});
        return all;
    };
    std::vector<Look> last;
    bool windowManagerAnswers = true;
    bool same = false;
    const bool ended = QTest::qWaitFor(
        [&] {
            windowManagerAnswers = syncWithTheScreen();
            if (!windowManagerAnswers)
                return true;
            std::vector<Look> now = looks();
            same = now == last && std::all_of(now.begin(), now.end(), [](const Look& l) { return l.judged.shown; });
            last = std::move(now);
            return same;
        },
        kStateWaitMs);
    seenLast->clear();
    std::string seen;
    for (const Look& l : last) {
        seenLast->push_back(l.judged);
        seen += "; " + describe(l.judged);
    }
    if (!windowManagerAnswers)
        return waited(::testing::AssertionFailure()
                                  << "the window manager did not answer within " << kStateWaitMs / 1000 << " s");
    if (!ended || !same)
        return waited(::testing::AssertionFailure() << "the windows did not settle on the screen within "
                                                                << kStateWaitMs / 1000 << " s"
                                                                << (seen.empty() ? std::string(": none was seen") : seen));
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult settled(QWidget* window, Judged* seenLast) {
    std::vector<Judged> all;
    const ::testing::AssertionResult result = settled([window] { return QList<QWidget*>{window}; }, &all);
    if (!all.empty())
        *seenLast = all.front();
    return result;
}

// Once the shown windows have settled on the screen (a window that hides itself meanwhile, as the
// splash does, drops out), each is in sight at its first showing and now. A fatal failure when they do
// not settle: the caller asserts on it with ASSERT_NO_FATAL_FAILURE.
void expectShownWindowsInSight(const char* moment) {
    std::vector<Judged> all;
    ASSERT_TRUE(settled(shownWindows, &all)) << moment;
    for (const Judged& j : all)
        expectInSight(j, moment);
}

// Waits until the hidden window is off the screen: on an X server, once the window manager has let it
// go (taken its frame away and handed it back), so that what is seen next is its next showing, as a
// user's next click would come. A fatal failure when it does not: the caller asserts on it with
// ASSERT_NO_FATAL_FAILURE.
void awaitOffScreen(QWidget* window) {
    ASSERT_FALSE(window->isVisible());
    if (onXWithWindowManager()) {
        ASSERT_TRUE(waited(
            QTest::qWaitFor([&] { return xScreen()->withdrawn(xcb_window_t(window->winId())); }, kStateWaitMs),
            window->objectName().toStdString() + " stays with the window manager " + std::to_string(kStateWaitMs / 1000) +
                " s after it was hidden"));
    }
}

// The screen a frame lies on: the one holding its centre.
QScreen* screenOf(const QRect& frame) {
    return QGuiApplication::screenAt(frame.center());
}

// A window test that, on an X server with a window manager, watches the X server from its start, so
// that it sees each window's first showing.
class InSightTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (onXWithWindowManager()) {
            xScreen() = std::make_unique<XScreen>();
            ASSERT_TRUE(xScreen()->connected()) << "the test cannot reach the X server " << qgetenv("DISPLAY").toStdString();
        }
    }
    void TearDown() override {
        WindowTest::TearDown();
        xScreen().reset();
    }
};

class WindowsInSight : public InSightTest, public ::testing::WithParamInterface<QString> {};

TEST_P(WindowsInSight, FrameOnTheScreenAfterLoadAndAfterItsCalculation) {
    FormBase* window = open(GetParam());
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(expectShownWindowsInSight("after load"));
    // Nothing else on the screen is active: the window opens on the primary screen.
    EXPECT_EQ(screenOf(window->frameGeometry()), QGuiApplication::primaryScreen())
        << describe(window->frameGeometry());
    QPushButton* compute = window->defaultButton();
    if (!compute || !compute->isEnabled())
        return;
    click(compute);
    ASSERT_NO_FATAL_FAILURE(expectShownWindowsInSight("after its calculation"));
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowsInSight, ::testing::ValuesIn(registeredWindowNames()),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

class CornerAndDialogsInSight : public InSightTest {};

// The elevation calculator opens in the bottom right corner of the free area, its frame ending there
// from its first showing; its 返回 hides it, and opened again from the menu it comes back to the same
// place.
TEST_F(CornerAndDialogsInSight, ElevationCalculatorInTheBottomRightCornerAtEachOpening) {
    // Opened from the menu of the main window on the screen, as a user opens it: the frame the window
    // manager gave the main window tells the program the frame the calculator will get.
    FormBase* main = startProgram();
    Judged mainShown;
    ASSERT_TRUE(settled(main, &mainShown));
    main->findChild<QAction*>(QStringLiteral("高程计算器"))->trigger();
    FormBase* window = qm::forms().find(QStringLiteral("Form24"));
    ASSERT_NE(window, nullptr);
    const auto expectInCorner = [&](const char* moment) {
        Judged j;
        ASSERT_TRUE(settled(window, &j)) << moment;
        EXPECT_TRUE(inBottomRightCorner(j.first, j.area, j.slack))
            << moment << ": first shown with its frame " << describe(j.first) << ", free area " << describe(j.area);
        EXPECT_TRUE(inBottomRightCorner(j.now, j.area, j.slack))
            << moment << ": frame " << describe(j.now) << ", free area " << describe(j.area);
    };
    ASSERT_NO_FATAL_FAILURE(expectInCorner("opened"));

    // With 新窗口运行子版块 on, the main window stays minimised beside it; off, it is hidden, and no
    // other window on the screen tells what frame the window will get.
    for (const bool newWindow : {true, false}) {
        SCOPED_TRACE(newWindow ? "新窗口运行子版块 on" : "新窗口运行子版块 off");
        click(control<QPushButton>(window, QStringLiteral("Command7")));
        ASSERT_NO_FATAL_FAILURE(awaitOffScreen(window));
        ASSERT_TRUE(main->isVisible());
        control<QCheckBox>(main, QStringLiteral("Check1"))->setChecked(newWindow);
        main->findChild<QAction*>(QStringLiteral("高程计算器"))->trigger();
        ASSERT_TRUE(window->isVisible());
        ASSERT_NO_FATAL_FAILURE(expectInCorner("shown again"));
    }
}

// A message box over a window in the screen's corner, one whose text is taller than the screen, and
// the file dialog: each framed in sight from its first showing.
TEST_F(CornerAndDialogsInSight, MessageBoxesAndTheFileDialog) {
    FormBase* window = open(QStringLiteral("Form24"));
    ASSERT_NE(window, nullptr);
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("%1. 取值参照表的第 %1 行").arg(i);
    const QString texts[] = {QStringLiteral("清除起、终点标高及管长？"), lines.join(QLatin1Char('\n'))};
    for (const QString& text : texts) {
        const auto box = qm::makeMessageBox(window, {qm::kProductTitle, text, QMessageBox::Question,
                                                     QMessageBox::Yes | QMessageBox::No});
        box->show();
        ASSERT_NO_FATAL_FAILURE(expectShownWindowsInSight(text.size() > 100 ? "tall message" : "message"));
        box->close();
    }
    QFileDialog dialog(window, QStringLiteral("保存文件"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    ASSERT_NO_FATAL_FAILURE(expectShownWindowsInSight("file dialog"));
}

// A window larger than the free area every way opens with its frame's top left corner at the area's,
// from its first showing: as a new window, and shown again after the user dragged it away.
TEST_F(CornerAndDialogsInSight, AWindowLargerThanTheAreaAtItsTopLeft) {
    startProgram();
    FormBase large(QStringLiteral("LargeWindow"), QStringLiteral("大窗口"), 30000, 20000); // 2000 × 1333 px
    large.Show();
    Judged opened;
    ASSERT_TRUE(settled(&large, &opened));
    ASSERT_GT(opened.now.width(), opened.area.width());
    ASSERT_GT(opened.now.height(), opened.area.height());
    expectInSight(opened, "opened");
    // Dragged by its title bar partly off the screen (once the program has done placing it).
    settle();
    const QPoint dragged = frameOf(&large).topLeft() + QPoint(200, 150);
    large.move(large.pos() + QPoint(200, 150));
    ASSERT_TRUE(waited(QTest::qWaitFor([&] { return frameOf(&large).topLeft() == dragged && judged(&large).now != opened.now; },
                                       kStateWaitMs),
                       "the window was not dragged within " + std::to_string(kStateWaitMs / 1000) + " s: " +
                           describe(frameOf(&large))));
    large.Hide();
    ASSERT_NO_FATAL_FAILURE(awaitOffScreen(&large));
    large.Show();
    Judged again;
    ASSERT_TRUE(settled(&large, &again));
    expectInSight(again, "shown again");
}

// Where a frame goes: inside the area as near the wanted place as it can, at the area's top left along a
// side where it is larger, or in a corner; at 150 %, inside on the device's pixels too, whichever way
// the roundings went.
TEST(FramePlacement, InsideTheAreaOrAtItsTopLeft) {
    const qm::FreeArea area{QRect(0, 24, 911, 488), {}};
    const QMargins none;
    struct Case {
        QPoint wanted;
        QSize size;
        QPoint placed;
    };
    const Case cases[] = {
        {{100, 100}, {300, 200}, {100, 100}},            // inside already
        {{-5, -30}, {300, 200}, {0, 24}},                 // above and left of the area
        {{800, 400}, {300, 200}, {911 - 300, 512 - 200}}, // beyond the right and the bottom
        {{50, -30}, {600, 560}, {50, 24}},                // taller than the area: at its top
        {{-10, 100}, {1000, 300}, {0, 100}},              // wider than the area: at its left
        {{0, 24}, {911, 488}, {0, 24}},                   // as large as the area
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::placedInside({c.wanted, c.size, none}, area), c.placed) << describe(QRect(c.wanted, c.size));
    EXPECT_EQ(qm::placedInCorner(Qt::BottomRightCorner, {{}, {300, 200}, none}, area), QPoint(611, 312));
    EXPECT_EQ(qm::placedInCorner(Qt::BottomRightCorner, {{}, {300, 600}, none}, area), QPoint(611, 24));
    EXPECT_EQ(qm::placedInCorner(Qt::TopLeftCorner, {{}, {300, 200}, none}, area), QPoint(0, 24));
    EXPECT_EQ(qm::clientRoom(QMargins(4, 30, 4, 4), area), QSize(903, 454));

    // 1366 × 768 at 150 %: the toolkit's 911 × 512 stands for 1366 × 768 device pixels (910.67 rounded).
    // A frame of twm's border (2 device pixels, 1 logical) and title bar (22 or 23, 15) around a client of
    // 207 × 266 (311 × 399 device pixels, 310.5 rounded up), its top left at (702, 230), ends logically at
    // the corner (911, 512), and on the device at x = 1053 + 2 + 311 + 2 = 1368 (its client from 1055:
    // 1054.5 rounded up) and y = 345 + 23 + 399 + 2 = 769 (its client from 368), past 1366 and 768 whichever
    // corner twm places it by. At x = 701 the frame ends at 1052 (1051.5 rounded) + 2 + 311 + 2 = 1367; at
    // 700, at 1050 + 2 + 311 + 2 = 1365. At y = 229 it ends at 344 (343.5 rounded) + 23 + 399 + 2 = 768,
    // its client from 366.
    const qm::FreeArea laptop{QRect(0, 0, 911, 512), {1.5, {0, 0}}};
    const qm::Frame twm{{}, {207, 266}, {1, 15, 1, 1}};
    EXPECT_EQ(qm::placedInCorner(Qt::BottomRightCorner, twm, laptop), QPoint(700, 229));
    EXPECT_FALSE(qm::liesInside({{702, 230}, twm.client, twm.margins}, laptop)) << "inside in logical pixels only";
    EXPECT_TRUE(qm::liesInside({{700, 229}, twm.client, twm.margins}, laptop));
    EXPECT_EQ(qm::placedInside({{900, 500}, twm.client, twm.margins}, laptop), QPoint(700, 229));
    EXPECT_EQ(qm::placedInside({{-50, -50}, twm.client, twm.margins}, laptop), QPoint(0, 0));

    // 1280 × 720 at 150 % with panels of 31 and 45 device pixels at the top and the bottom: free
    // 1280 × 644 from y = 31, for the toolkit 853 × 429 from y = 21 (20.67 rounded), which stands for a
    // top at 31 or 32 and a bottom at 674 or 675 (643 or 644 long from 31; 642.75 rounded up). At y = 21
    // the frame's top could be 31 (client at 54, less 23); at 22 it is 33 either way. Across, the client
    // may be 850 wide: its frame from 0 to 2 + 1275 + 2 = 1279 (853 stands for 1278.75 and up); down, 410:
    // 33 + 23 + 615 + 2 = 673 (411: 675).
    const qm::FreeArea panels{QRect(0, 21, 853, 429), {1.5, {0, 0}}};
    EXPECT_EQ(qm::placedInside({{0, 0}, {2000, 1000}, twm.margins}, panels), QPoint(0, 22));
    EXPECT_EQ(qm::clientRoom(twm.margins, panels), QSize(850, 410));
    // On the second of two such screens, its device origin at x = 1366.
    const qm::FreeArea second{QRect(1366, 21, 853, 429), {1.5, {1366, 0}}};
    EXPECT_EQ(qm::placedInside({{1366, 0}, {2000, 1000}, twm.margins}, second), QPoint(1366, 22));
}

// Two screens side by side: the primary one on the right (its free area starting at x = 1366), another
// on the left.
class TwoScreens : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        const QList<QScreen*> screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 2) << "run with tests/data/screens_side_by_side.json";
        primary_ = QGuiApplication::primaryScreen();
        other_ = screens.at(0) == primary_ ? screens.at(1) : screens.at(0);
        ASSERT_EQ(primary_->geometry().left(), other_->geometry().right() + 1) << "the primary screen on the right";
    }

    // The main window shown and active on `screen`.
    ::testing::AssertionResult showMainWindowOn(QScreen* screen) {
        FormBase* main = startProgram();
        main->move(screen->availableGeometry().topLeft() + QPoint(40, 40));
        if (::testing::AssertionResult active = activate(main); !active)
            return active;
        if (screenOf(main->frameGeometry()) != screen)
            return ::testing::AssertionFailure() << "the main window is not on " << screen->name().toStdString() << ": "
                                                 << describe(main->frameGeometry());
        return ::testing::AssertionSuccess();
    }
    static FormBase* mainWindow() { return qm::forms().find(QStringLiteral("Home")); }

    QScreen* primary_ = nullptr;
    QScreen* other_ = nullptr;
};

// A window opened from the menu opens on the screen of the active window, the main window, whichever
// screen that is: centred there, or in its corner.
TEST_F(TwoScreens, NewWindowsOpenOnTheActiveWindowsScreen) {
    for (QScreen* screen : {other_, primary_}) {
        SCOPED_TRACE(screen->name().toStdString());
        const QRect area = screen->availableGeometry();
        ASSERT_TRUE(showMainWindowOn(screen));
        mainWindow()->findChild<QAction*>(QStringLiteral("压力流量计算器"))->trigger();
        FormBase* centred = qm::forms().find(QStringLiteral("Form21"));
        ASSERT_NE(centred, nullptr);
        Judged centredShown;
        ASSERT_TRUE(settled(centred, &centredShown));
        const QRect frame = centredShown.now;
        EXPECT_TRUE(area.contains(frame)) << describe(frame) << " in " << describe(area);
        EXPECT_LE((frame.center() - area.center()).manhattanLength(), 2) << describe(frame);

        ASSERT_TRUE(showMainWindowOn(screen));
        mainWindow()->findChild<QAction*>(QStringLiteral("高程计算器"))->trigger();
        FormBase* corner = qm::forms().find(QStringLiteral("Form24"));
        ASSERT_NE(corner, nullptr);
        Judged cornerShown;
        ASSERT_TRUE(settled(corner, &cornerShown));
        const QRect cornerFrame = cornerShown.now;
        EXPECT_EQ(cornerFrame.bottomRight(), area.bottomRight()) << describe(cornerFrame);
        qm::forms().destroyAll();
        settle();
    }
}

// A window the user left across both screens, wholly in sight, is shown again where it was; one left
// partly beyond the outer edge of a screen comes back inside that screen.
TEST_F(TwoScreens, AWindowShownAgainKeepsItsPlaceWhileInSight) {
    FormBase* window = open(QStringLiteral("Form21"));
    ASSERT_NE(window, nullptr);
    const QRect right = primary_->availableGeometry();
    const auto showAgainAt = [&](const QPoint& topLeft, Judged* shown) {
        window->move(topLeft);
        settle();
        window->Hide();
        settle();
        window->Show();
        return settled(window, shown);
    };
    const QPoint across(right.left() - window->frameGeometry().width() / 2, 100);
    Judged shown;
    ASSERT_TRUE(showAgainAt(across, &shown));
    QRect frame = shown.now;
    EXPECT_EQ(frame.topLeft(), across) << describe(frame);

    const QPoint beyond(right.right() - window->frameGeometry().width() / 2, 100);
    ASSERT_TRUE(showAgainAt(beyond, &shown));
    frame = shown.now;
    EXPECT_TRUE(right.contains(frame)) << describe(frame) << " in " << describe(right);
    EXPECT_EQ(frame.right(), right.right()) << describe(frame);
}

} // namespace
