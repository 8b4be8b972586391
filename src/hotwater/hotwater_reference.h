#pragma once

#include <QString>

#include <array>

// The reference text on hot-water quotas, circulation heat loss and pipe temperature drop that the
// hot-water, solar and heat-pump windows show from their reference menu commands.
namespace qm::hotwater {

// The 49 lines of the text; the empty ones separate sections and quota lines.
inline constexpr std::array<const char*, 49> kHotWaterReferenceLines = {
    "1. 热水用水定额",
    "",
    "住宅自备热水供应、沐浴    40~80L/人·日",
    "",
    "住宅集中热水供应、沐浴    60~100L/人·天",
    "",
    "别墅    70~110L/人·天",
    "",
    "酒店式公寓    80~100L/人·天",
    "",
    "I、II类宿舍    70~110L/人·天",
    "",
    "III、IV类宿舍    40~80L/人·天",
    "",
    "宾馆客房    120~160L/床位·天",
    "",
    "宾馆员工    40~50L/人·天",
    "",
    "旅馆、培训中心、招待所公共盥洗室    25~40L/人·天",
    "",
    "旅馆、培训中心、招待所公共盥洗、淋浴室    40~60L/人·天",
    "",
    "旅馆、培训中心、招待所公共盥洗、淋浴、洗衣室    50~80L/人·天",
    "",
    "宿舍、培训中心、招待所独立卫生间、公共洗衣室    60~100L/人·天",
    "",
    "医院住院部公共盥洗室    60~100L/床位·天",
    "",
    "养老院     50~70L/人·天",
    "",
    "医院住院部公共盥洗、淋浴室    70~130L/床位·天",
    "",
    "医院住院部独立卫生间    110~200L/床位·天",
    "",
    "疗养院     100~160L/人·天",
    "",
    "幼儿园、托儿所     20~40L/人·天",
    "",
    "办公楼     5~10L/人·班",
    "",
    "",
    "2. 热损失",
    "",
    "取小时耗热量的3~5%",
    "",
    "",
    "3. 管道温差",
    "",
    "按系统大小取5~10℃",
};

// The whole text, lines joined by CR LF, no line break after the last line.
inline QString HotWaterReferenceText() {
    QString text;
    for (std::size_t i = 0; i < kHotWaterReferenceLines.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("\r\n");
        text += QString::fromUtf8(kHotWaterReferenceLines[i]);
    }
    return text;
}

} // namespace qm::hotwater
