/*
 * Picks rainwater outlet tables by pipe material and sizes suspended pipes. The material text
 * selects a single-outlet table of maximum flow against size. It can also select a multi-outlet
 * list of sizes and diameters, which cast iron and steel share. Any other text gives empty spans.
 * singleOutletSize takes the first row whose limit covers the flow.
 */
#include "rain/rain_outlets.h"

#include <cmath>

namespace qm::rain {

namespace {

// Rows must rise in flow, because the search takes the first fit. For example, a flow of 8 in
// plastic passes 4.5 and 7.4 and gets "De110".
constexpr SingleOutletRow kSinglePlastic[] = {
    {4.5, "De75"},
    {7.4, "De90"},
    {12, "De110"},
    {18, "De125"},
    {26, "De160"},
};

constexpr SingleOutletRow kSingleCastIron[] = {
    {4.3, "DN75"},
    {9.5, "DN100"},
    {12, "DN125"},
    {26, "DN150"},
};

// Steel outlets start at DN100.
constexpr SingleOutletRow kSingleSteel[] = {
    {9.4, "DN100"},
    {12, "DN125"},
    {26, "DN150"},
};

constexpr MultiOutletRow kMultiPlastic[] = {
    {"De75", "70.4"},
    {"De90", "83.6"},
    {"De110", "103.6"},
    {"De125", "117.6"},
    {"De160", "150.6"},
    {"De200", "188.2"},
    {"De250", "235.4"},
};

// Cast iron and steel share one list.
constexpr MultiOutletRow kMultiMetal[] = {
    {"DN75", "75"},
    {"DN100", "100"},
    {"DN125", "125"},
    {"DN150", "150"},
    {"DN200", "200"},
    {"DN250", "250"},
    {"DN300", "300"},
};

const QString kPlastic = QStringLiteral("塑料管");
const QString kCastIron = QStringLiteral("铸铁管");
const QString kSteel = QStringLiteral("钢管");

} // namespace

std::span<const SingleOutletRow> singleOutletRows(QStringView material) {
    if (material == kPlastic)
        return kSinglePlastic;
    if (material == kCastIron)
        return kSingleCastIron;
    if (material == kSteel)
        return kSingleSteel;
    return {};
}

std::span<const MultiOutletRow> multiOutletRows(QStringView material) {
    if (material == kPlastic)
        return kMultiPlastic;
    if (material == kCastIron || material == kSteel)
        return kMultiMetal;
    return {};
}

std::optional<QString> singleOutletSize(QStringView material, double flowPerPipeLps) {
    for (const SingleOutletRow& row : singleOutletRows(material)) {
        if (flowPerPipeLps <= row.maxFlowLps)
            return QString::fromUtf8(row.size);
    }
    // A flow above the last row, or an unknown material, gives no size.
    return std::nullopt;
}

double suspendedPipeRoughness(QStringView material) {
    // Any material other than plastic, unknown text included, gets 0.014.
    return material == kPlastic ? 0.01 : 0.014;
}

double suspendedPipeGradient(double heightM, double lengthM) {
    // For example, a height of 2 and a length of 50 give (2 + 0.5) / 50 = 0.05.
    return (heightM + 0.5) / lengthM;
}

double suspendedPipeCapacityLps(double innerDiameterMm, double gradient, double roughness) {
    // Converts the diameter in millimetres to a radius in metres: 100 mm gives 0.05.
    const double r = innerDiameterMm / 2000;
    return kPartFullAreaFactor * r * r * std::pow(kPartFullRadiusRatio * r, 2.0 / 3.0) * std::sqrt(gradient) /
           roughness;
}

} // namespace qm::rain
