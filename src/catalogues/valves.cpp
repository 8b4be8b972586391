/*
 * Holds the valve catalogue tables and answers lookups on them. kSizes gives the list entries,
 * kLength the installed length for each size and group, and kRules which model code and caption a
 * list position selects in each group. Groups count from 1 at every entry point and are checked by
 * validGroup. Table rows follow kSizes order, so list positions and row indexes agree.
 */
#include "catalogues/valves.h"

namespace qm::catalogues {

namespace {

constexpr std::array<const char*, kValveSizeCount> kSizes = {
    "DN15",  "DN20",  "DN25",  "DN32",  "DN40",  "DN50",  "DN65",  "DN80",  "DN100", "DN125", "DN150", "DN200",
    "DN250", "DN300", "DN350", "DN400", "DN450", "DN500", "DN600", "DN700", "DN800", "DN900", "DN1000",
};

// L1 in mm by size (rows, list order) and group (columns 1..12); 0 marks a size without a row.
constexpr int kLength[kValveSizeCount][kValveGroupCount] = {
    // 闸阀 对夹蝶 法兰蝶 液位阀 过滤器 倒流  止回  挠性  水表  减压  泄压  多功能
    {0, 0, 0, 0, 101, 169, 0, 0, 260, 0, 0, 0},                     // DN15
    {0, 0, 0, 180, 101, 172, 0, 0, 299, 180, 180, 0},               // DN20
    {0, 0, 0, 180, 115, 236, 0, 0, 345, 180, 180, 0},               // DN25
    {0, 0, 0, 180, 125, 321, 0, 88, 0, 180, 180, 0},                // DN32
    {178, 33, 0, 240, 140, 321, 115, 95, 375, 240, 240, 240},       // DN40
    {178, 43, 0, 256, 290, 352, 120, 108, 200, 240, 256, 240},      // DN50
    {190, 46, 0, 280, 320, 654, 140, 130, 200, 250, 280, 270},      // DN65
    {203, 46, 114, 316, 350, 730, 150, 135, 225, 285, 316, 300},    // DN80
    {229, 52, 127, 332, 400, 948, 180, 162, 250, 360, 332, 350},    // DN100
    {254, 56, 140, 392, 460, 0, 210, 188, 250, 400, 392, 400},      // DN125
    {267, 56, 140, 504, 520, 1118, 220, 200, 300, 455, 504, 480},   // DN150
    {292, 60, 152, 514, 630, 1364, 258, 210, 350, 585, 514, 500},   // DN200
    {330, 68, 165, 620, 750, 1543, 332, 225, 450, 650, 620, 605},   // DN250
    {356, 78, 178, 718, 860, 1200, 370, 260, 500, 800, 718, 700},   // DN300
    {381, 78, 190, 916, 950, 0, 430, 260, 0, 860, 916, 800},        // DN350
    {406, 102, 216, 996, 1060, 0, 490, 260, 608, 960, 996, 900},    // DN400
    {432, 114, 222, 1036, 1170, 0, 545, 0, 0, 1075, 1036, 1050},    // DN450
    {457, 127, 229, 1264, 1290, 0, 580, 0, 808, 1075, 1264, 1140},  // DN500
    {508, 154, 267, 1436, 1500, 0, 0, 0, 0, 1230, 1436, 1350},      // DN600
    {610, 165, 292, 1528, 0, 0, 0, 0, 0, 1650, 1528, 1550},         // DN700
    {660, 190, 318, 1700, 0, 0, 0, 0, 0, 1750, 1700, 1620},         // DN800
    {0, 203, 330, 1850, 0, 0, 0, 0, 0, 1800, 1850, 1850},           // DN900
    {0, 216, 410, 2200, 0, 0, 0, 0, 0, 2115, 2200, 2050},           // DN1000
};

// A group's model rule: below list position `switchAt` the first model and caption apply, from it on the
// second. A null caption leaves the caption as it is; `sizePrefix` models append the size number.
struct ModelRule {
    const char* plainCaption;
    bool writesModel;
    bool sizePrefix;
    int switchAt;
    const char* modelBelow;
    const char* modelFrom;
    const char* captionBelow;
    const char* captionFrom;
    bool captionResetsWithoutRow;
};

// Every rule writes a model. A switchAt of 23 equals the size count, so no position reaches it and
// groups 1, 3 and 8 always use their first model. Group 2 switches at 13, so DN300 and larger get
// its second model.
constexpr ModelRule kRules[kValveGroupCount] = {
    {"弹性座封闸阀", true, false, 23, "RVHX-10", "RVHX-10", nullptr, nullptr, false},
    {"对夹式蝶阀", true, false, 13, "D71X-16", "D371X-16", nullptr, nullptr, false},
    {"法兰式蝶阀", true, false, 23, "D341-16", "D341-16", nullptr, nullptr, false},
    {"遥控液位阀", true, false, 5, "100X-16", "F741X-16", "遥控液位阀-高能", "遥控液位阀-国威", true},
    {"Y型过滤器", true, false, 5, "", "SRY-1.6-F", "Y型过滤器", "Y型过滤器-多元", true},
    {"倒流防止器", true, false, 13, "HS21X -16", "HDF41X-16", "倒流防止器-高桥", "倒流防止器-株洲", true},
    {"消声止回阀", true, false, 18, "H41X-16", "", "消声止回阀-高桥", "消声止回阀", false},
    {"挠性接头", true, true, 23, "GD1-", "GD1-", nullptr, nullptr, false},
    {"水表", true, true, 5, "LXS-", "LXLC-", nullptr, nullptr, false},
    {"可调减压阀", true, false, 21, "200X-10", "YM741X-10", "可调减压阀-高能", "可调减压阀-国威", true},
    {"持压泄压阀", true, false, 5, "500X-16", "DL741X-16", "持压泄压阀-高能", "持压泄压阀-国威", true},
    {"多功能阀", true, false, 16, "745X-16", "JD745X-16", "多功能阀-高能", "多功能阀-株洲", true},
};

// Groups outside 1 to 12 get the empty answer from every lookup instead of indexing past the
// tables.
bool validGroup(int group) { return group >= 1 && group <= kValveGroupCount; }

} // namespace

const std::array<const char*, kValveSizeCount>& valveSizes() { return kSizes; }

std::optional<int> valveLength(int group, const QString& sizeText) {
    if (!validGroup(group))
        return std::nullopt;
    // A linear search for the exact size text. Text that matches no kSizes entry gives nothing,
    // just as a 0 entry does.
    for (int i = 0; i < kValveSizeCount; ++i) {
        if (sizeText == QLatin1String(kSizes[i])) {
            const int length = kLength[i][group - 1];
            // For example, group 6 at DN125 reads 0 and returns nothing, while at DN100 it returns
            // 948.
            return length > 0 ? std::optional<int>(length) : std::nullopt;
        }
    }
    return std::nullopt;
}

ValveModelChoice valveModel(int group, int position, const QString& sizeText) {
    ValveModelChoice choice;
    if (!validGroup(group))
        return choice;
    const ModelRule& rule = kRules[group - 1];
    // For group 4, with switchAt 5, positions 0 to 4 (DN15 to DN40) take the first model and
    // caption, and position 5 (DN50) onward take the second.
    const bool below = position < rule.switchAt;
    if (rule.writesModel) {
        choice.writesModel = true;
        choice.model = QString::fromUtf8(below ? rule.modelBelow : rule.modelFrom);
        if (rule.sizePrefix)
            choice.model += sizeText.mid(2);
    }
    const char* caption = below ? rule.captionBelow : rule.captionFrom;
    // A null caption leaves writesCaption false, so the window keeps its current caption. An empty
    // string would still be written.
    if (caption) {
        choice.writesCaption = true;
        choice.caption = QString::fromUtf8(caption);
    }
    return choice;
}

QString valvePlainCaption(int group) {
    // An invalid group gets an empty string.
    return validGroup(group) ? QString::fromUtf8(kRules[group - 1].plainCaption) : QString();
}

bool valveCaptionResetsWithoutRow(int group) {
    return validGroup(group) && kRules[group - 1].captionResetsWithoutRow;
}

} // namespace qm::catalogues
