// A desktop's panels for the window-placement tests: one dock window along each side named, as thick as
// asked, each reserving its strip of the screen (_NET_WM_STRUT_PARTIAL and _NET_WM_STRUT), as a taskbar
// does. A window manager that honours struts leaves the strips out of the free area it publishes
// (_NET_WORKAREA). Runs until it is ended.
//   strut_panel SIDE=PIXELS...   (SIDE: left, right, top or bottom)
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t* x, const char* name) {
    const auto cookie = xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(x, cookie, nullptr),
                                                                       &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Panel {
    enum Side { Left, Right, Top, Bottom } side;
    uint16_t thickness;
};

bool parse(const char* arg, Panel& panel) {
    static const char* const names[] = {"left", "right", "top", "bottom"};
    const char* equals = std::strchr(arg, '=');
    if (!equals)
        return false;
    const std::string side(arg, equals);
    char* end = nullptr;
    const long thickness = std::strtol(equals + 1, &end, 10);
    if (*end || thickness <= 0 || thickness > 1000)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (side == names[i]) {
            panel = {Panel::Side(i), uint16_t(thickness)};
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<Panel> panels;
    for (int i = 1; i < argc; ++i) {
        Panel panel{};
        if (!parse(argv[i], panel)) {
            std::fprintf(stderr, "strut_panel: %s is no SIDE=PIXELS (left, right, top, bottom)\n", argv[i]);
            return 2;
        }
        panels.push_back(panel);
    }
    int screenNumber = 0;
    xcb_connection_t* x = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "strut_panel: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;

    const xcb_atom_t type = atom(x, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = atom(x, "_NET_WM_WINDOW_TYPE_DOCK");
    const xcb_atom_t strut = atom(x, "_NET_WM_STRUT");
    const xcb_atom_t strutPartial = atom(x, "_NET_WM_STRUT_PARTIAL");
    for (const Panel& panel : panels) {
        const int t = panel.thickness;
        int px = 0, py = 0, pw = width, ph = height;
        // left, right, top, bottom, then the start and end of each strip along its side.
        std::array<uint32_t, 12> reserved{};
        switch (panel.side) {
        case Panel::Left:
            pw = t;
            reserved[0] = t;
            reserved[5] = height - 1;
            break;
        case Panel::Right:
            px = width - t;
            pw = t;
            reserved[1] = t;
            reserved[7] = height - 1;
            break;
        case Panel::Top:
            ph = t;
            reserved[2] = t;
            reserved[9] = width - 1;
            break;
        case Panel::Bottom:
            py = height - t;
            ph = t;
            reserved[3] = t;
            reserved[11] = width - 1;
            break;
        }
        const xcb_window_t window = xcb_generate_id(x);
        const uint32_t values[] = {0x404040};
        xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(px), int16_t(py), uint16_t(pw),
                          uint16_t(ph), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                          values);
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, type, XCB_ATOM_ATOM, 32, 1, &dock);
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, strutPartial, XCB_ATOM_CARDINAL, 32, 12,
                            reserved.data());
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, strut, XCB_ATOM_CARDINAL, 32, 4, reserved.data());
        // At its side, where it asks to be (WM_NORMAL_HINTS: its position and size given by the user).
        constexpr uint32_t kUserPosition = 1, kUserSize = 2, kProgramPosition = 4, kProgramSize = 8;
        std::array<uint32_t, 18> hints{};
        hints[0] = kUserPosition | kUserSize | kProgramPosition | kProgramSize;
        hints[1] = uint32_t(px);
        hints[2] = uint32_t(py);
        hints[3] = uint32_t(pw);
        hints[4] = uint32_t(ph);
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            uint32_t(hints.size()), hints.data());
        static const char name[] = "strut_panel";
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            sizeof name - 1, name);
        xcb_map_window(x, window);
    }
    xcb_flush(x);
    // Until the wrapper ends it, or the X server goes.
    while (xcb_generic_event_t* event = xcb_wait_for_event(x))
        std::free(event);
    xcb_disconnect(x);
    return 0;
}
