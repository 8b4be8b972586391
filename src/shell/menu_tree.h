#pragma once

#include <span>

namespace qm {

// One item of the main menu: caption, menu control name and the window it opens.
struct MenuItem {
    const char* caption;
    const char* control;
    const char* target; // window opened by OpenCalculator; nullptr for the special commands
};

struct MenuDefinition {
    const char* caption;
    const char* control;
    std::span<const MenuItem> items;
};

// The calculator menus in menu-bar order (给水 to 其他); the help menu is built on its own.
std::span<const MenuDefinition> calculatorMenus();

// A menu window's design caption and how it goes back to the main window, for the placeholder shown
// until the calculator is built.
struct WindowInfo {
    const char* name;
    const char* caption;
    const char* returnButton;  // control name of its 返回 button
    const char* returnCaption; // "返  回" or "返回"
    bool leavesHomeAlone;      // its closing never touches the main window (耗热计算器)
};
std::span<const WindowInfo> menuWindows();

} // namespace qm
