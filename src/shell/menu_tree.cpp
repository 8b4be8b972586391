/*
 * Holds the constant tables behind the main menu bar. Six item arrays, one per calculator menu,
 * are gathered in kMenus in menu-bar order. kWindows gives each target window its title, the name
 * and caption of its 返回 button, and whether closing it leaves the main window alone. Every
 * non-null item target appears exactly once in kWindows, in the same order as in the menus, 50 in
 * all. The accessors return spans over these constexpr arrays, so pointers into them stay valid
 * for the whole program.
 */
#include "shell/menu_tree.h"

namespace qm {

namespace {

// Each row holds a caption, a control name and a target window. The control name becomes the
// action's object name, used by menuControl, and can differ from the caption, as in 水锤压力 and 水锤.
constexpr MenuItem kSupply[] = {
    {"给水管道", "给水管道", "Form0"},
    {"室内给水", "室内给水", "Form17"},
    {"水锤压力", "水锤", "Form0b"},
    {"管件当量长度", "管件当量当度", "Form0a"},
    {"压力流量计算器", "压力流量计算器", "Form21"},
    {"流量射程计算器", "流量射程计算器", "Form2"},
    {"水泵扬程计算器", "水泵扬程计算器", "Form15"},
    {"最高时平均设计流量", "最高时平均设计流量", "Form17c"},
    {"居住区设计流量计算人数", "居住区设计流量计算人数", "Form17b"},
};

// Two rows here have a caption that differs from the control name (排水管道/室外排水, 暴雨强度/暴雨强度计算器), so
// look items up by control name.
constexpr MenuItem kDrainage[] = {
    {"排水管道", "室外排水", "Form1"},
    {"排水沟渠", "排水沟渠", "Form1_a"},
    {"室内排水", "室内排水", "Form16"},
    {"雨水系统", "雨水系统", "Form13a"},
    {"雨水入渗", "雨水入渗", "Form13h"},
    {"雨水回用", "雨水回用", "Form13I"},
    {"暴雨强度", "暴雨强度计算器", "Form13J"},
    {"天沟溢流口", "天沟溢流口", "Form13f"},
    {"隔油池选型", "隔油池选型", "Form12c"},
    {"化粪池选型", "化粪池选型", "Form12"},
    {"降温池选型", "降温池选型", "Form12d"},
};

// Form23d, the target of 耗热计算器, is the one buildMenus opens beside the main window; it matches the
// only row in kWindows with leavesHomeAlone set.
constexpr MenuItem kHotWater[] = {
    {"管道直饮水", "管道直饮水", "Form18"},
    {"游泳池系统", "游泳池系统", "Form31"},
    {"耗热计算器", "耗热计算器", "Form23d"},
    {"热水定额换算", "定额换算", "Form23f"},
    {"全日热水系统", "全日热水系统", "Form23"},
    {"定时热水系统", "定时热水系统", "Form23a"},
    {"水源热泵系统", "水源热泵", "Form23g"},
    {"太阳能热水系统", "太阳能热水系统", "Form23c"},
    {"建筑太阳能热水能耗", "建筑太阳能热水能耗", "Form23e"},
};

constexpr MenuItem kFire[] = {
    {"节流管", "节流管", "Form14"},
    {"减压孔板", "减压孔板", "Form27"},
    {"灭火器配置", "灭火器配置", "Form5"},
    {"消火栓系统", "消火栓系统", "Form11"},
    {"气体灭火系统", "气体灭火系统", "Form28"},
    {"干粉灭火装置", "干粉灭火装置", "Form10"},
    {"自动喷水灭火系统", "自动喷水灭火系统", "Form22"},
};

constexpr MenuItem kAirDefence[] = {
    {"人防给排水", "人防给排水", "Form32"},
    {"人防柴油电站", "人防柴油电站", "Form32a"},
};

// 计算器 is the only item in any table without a target; buildMenus sends it to CalculatorMenu_Click.
constexpr MenuItem kOther[] = {
    {"计算器", "计算器", nullptr},
    {"阀门井", "阀门井", "Form12e"},
    {"钢制管件", "钢制管件", "Form6"},
    {"防水套管", "防水套管", "Form7"},
    {"阀门选型", "阀门选型", "Form4"},
    {"排水管件", "排水管件", "Form8"},
    {"坐标计算器", "坐标计算器", "Form33"},
    {"空压机选型", "空压机选型", "Form29"},
    {"离心泵估算", "离心泵估算", "Form25"},
    {"加权计算器", "加权计算器", "Form20"},
    {"高程计算器", "高程计算器", "Form24"},
    {"管道/设备绝热", "管道绝热", "Form26"},
    {"管道/设备电伴热", "电伴热", "Form26a"},
};

// The & before a letter sets the menu's keyboard mnemonic, for example Alt+J for 给水. The control
// names carry no & and become the menus' object names.
constexpr MenuDefinition kMenus[] = {
    {"给水(&J)", "给水", kSupply},      {"排水(&P)", "排水", kDrainage}, {"热水(&R)", "热水", kHotWater},
    {"消防(&F)", "消防", kFire},        {"人防(&A)", "人防", kAirDefence}, {"其他(&M)", "其他", kOther},
};

// A window's title here can differ from its menu caption: Form21 is 压力流量计算器 in the menu but
// 水压/流量计算器 here. The return button's name varies from Command1 to Command7, and its caption is
// either "返  回" or "返回", so each placeholder takes both from its row.
constexpr WindowInfo kWindows[] = {
    {"Form0", "给水管道", "Command2", "返  回", false},
    {"Form17", "室内给水系统", "Command2", "返  回", false},
    {"Form0b", "水锤压力", "Command2", "返  回", false},
    {"Form0a", "管件当量长度", "Command2", "返  回", false},
    {"Form21", "水压/流量计算器", "Command4", "返  回", false},
    {"Form2", "流量/射程计算器", "Command2", "返  回", false},
    {"Form15", "水泵扬程计算器", "Command2", "返  回", false},
    {"Form17c", "最高时设计流量", "Command3", "返  回", false},
    {"Form17b", "居住区设计流量计算人数", "Command3", "返  回", false},
    {"Form1", "排水管道", "Command2", "返  回", false},
    {"Form1_a", "排水沟渠", "Command2", "返  回", false},
    {"Form16", "室内排水系统", "Command2", "返  回", false},
    {"Form13a", "雨水系统", "Command2", "返  回", false},
    {"Form13h", "雨水入渗", "Command2", "返  回", false},
    {"Form13I", "雨水回用", "Command2", "返  回", false},
    {"Form13J", "暴雨强度计算器", "Command2", "返  回", false},
    {"Form13f", "天沟溢流口", "Command2", "返  回", false},
    {"Form12c", "隔油（器）池选型", "Command2", "返  回", false},
    {"Form12", "化粪池选型（2009建排版）", "Command2", "返  回", false},
    {"Form12d", "降温池", "Command3", "返  回", false},
    {"Form18", "管道直饮水系统", "Command2", "返  回", false},
    {"Form31", "泳池系统", "Command2", "返  回", false},
    {"Form23d", "耗热计算器", "Command2", "返  回", true},
    {"Form23f", "定额换算", "Command2", "返  回", false},
    {"Form23", "全日热水系统", "Command2", "返  回", false},
    {"Form23a", "定时热水系统", "Command2", "返  回", false},
    {"Form23g", "水源热泵系统", "Command2", "返  回", false},
    {"Form23c", "太阳能热水系统", "Command2", "返  回", false},
    {"Form23e", "建筑太阳能热水能耗", "Command2", "返  回", false},
    {"Form14", "节流管", "Command2", "返  回", false},
    {"Form27", "减压孔板", "Command2", "返  回", false},
    {"Form5", "灭火器配置", "Command3", "返  回", false},
    {"Form11", "消火栓系统", "Command3", "返  回", false},
    {"Form28", "气体灭火系统", "Command2", "返  回", false},
    {"Form10", "干粉灭火装置配置计算", "Command2", "返  回", false},
    {"Form22", "自动喷水灭火系统", "Command2", "返  回", false},
    {"Form32", "人防给排水", "Command2", "返  回", false},
    {"Form32a", "人防柴油电站", "Command2", "返  回", false},
    {"Form12e", "阀门井选型", "Command1", "返  回", false},
    {"Form6", "钢制管件", "Command1", "返回", false},
    {"Form7", "防水套管", "Command1", "返  回", false},
    {"Form4", "阀门选型", "Command1", "返回", false},
    {"Form8", "排水管件", "Command4", "返  回", false},
    {"Form33", "坐标计算器", "Command2", "返  回", false},
    {"Form29", "空压机选型", "Command1", "返  回", false},
    {"Form25", "离心泵估算", "Command2", "返  回", false},
    {"Form20", "加权系数计算器", "Command3", "返  回", false},
    {"Form24", "高程计算器", "Command7", "返回", false},
    {"Form26", "管道/设备绝热", "Command2", "返  回", false},
    {"Form26a", "管道/设备电伴热", "Command2", "返  回", false},
};

} // namespace

// The span is built from the constexpr array, so it stays valid for the program's lifetime.
std::span<const MenuDefinition> calculatorMenus() {
    return kMenus;
}

std::span<const WindowInfo> menuWindows() {
    return kWindows;
}

} // namespace qm
