/*
 * Holds the chamber catalogues as constant tables and answers the lookups the chamber window
 * makes. Meter chambers are found by pipe size and arrangement index; valve chambers come from a
 * straight-size table or from size bands of the branch entry's main and branch diameters. Outer
 * sizes are worked out from the digits of the listed size, as wall thicknesses or a fixed 480
 * added. Every size that the proposals return appears in the matching size list, so the window's
 * findText lookups succeed.
 */
#include "catalogues/chambers.h"

#include "common/number_format.h"

namespace qm::catalogues {

namespace {

struct MeterChamberRow {
    const char* pipeSize;
    // The columns are indexed by MeterArrangement cast to int, so their order must match the enum
    // and the window's Option1 to Option4.
    const char* chamber[4]; // by arrangement, in option order
};

constexpr MeterChamberRow kMeterChambers[] = {
    {"DN50", {"1000×1250", "1000×1500", "1250×2000", "1250×2000"}},
    {"DN80", {"1000×1500", "1000×1750", "1500×2000", "1250×2250"}},
    {"DN100", {"1000×1500", "1000×1750", "1500×2250", "1500×2500"}},
    {"DN150", {"1250×1750", "1250×2250", "1750×2750", "1500×3250"}},
    {"DN200", {"1250×2000", "1250×2500", "1750×3000", "1750×3500"}},
    {"DN250", {"1250×2250", "1250×2750", "2000×3250", "1750×4000"}},
    {"DN300", {"1250×2250", "1250×3000", "2000×3500", "2000×4250"}},
    {"DN400", {"1500×2750", "1500×3500", "2250×4250", "2250×5000"}},
};

// Every size that a kMeterChambers row proposes appears here; the 1500×3000 entry can only be
// picked by hand.
constexpr const char* kMeterChamberSizes[] = {
    "1000×1250", "1000×1500", "1000×1750", "1250×1750", "1250×2000", "1250×2250", "1250×2500",
    "1250×2750", "1250×3000", "1500×2000", "1500×2250", "1500×2500", "1500×2750", "1500×3000",
    "1500×3250", "1500×3500", "1750×2750", "1750×3000", "1750×3500", "1750×4000", "2000×3250",
    "2000×3500", "2000×4250", "2250×4250", "2250×5000",
};

struct StraightRow {
    const char* pipeSize;
    const char* chamber;
};

// Straight-through chambers; the DN350 row is offered by no list.
constexpr StraightRow kStraightChambers[] = {
    {"DN80", "Φ1200"},  {"DN100", "Φ1200"}, {"DN150", "Φ1200"}, {"DN200", "Φ1400"},
    {"DN250", "Φ1400"}, {"DN300", "Φ1600"}, {"DN350", "Φ1800"}, {"DN400", "Φ1800"},
};

constexpr const char* kStraightSizes[] = {"DN80", "DN100", "DN150", "DN200", "DN250", "DN300", "DN400"};

constexpr const char* kBranchSizes[] = {
    "DN 80×80",  "DN100×80",  "DN100×100", "DN150×80",  "DN150×100", "DN150×150",
    "DN200×100", "DN200×150", "DN200×200", "DN250×100", "DN250×150", "DN250×200",
    "DN250×250", "DN300×100", "DN300×150", "DN300×200", "DN300×250", "DN300×300",
};

constexpr const char* kValveChamberSizes[] = {"Φ1200", "Φ1400", "Φ1600", "Φ1800",
                                              "Φ2000", "Φ2200", "Φ2400", "Φ2800"};

// fromUtf8 is needed because entries carry "×" and "Φ"; the array size N is taken from the array
// itself.
template <std::size_t N>
QStringList toList(const char* const (&items)[N]) {
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

} // namespace

QStringList meterChamberPipeSizes() {
    QStringList list;
    for (const MeterChamberRow& row : kMeterChambers)
        list << QString::fromUtf8(row.pipeSize);
    return list;
}
QStringList meterChamberSizes() { return toList(kMeterChamberSizes); }
QStringList straightValveSizes() { return toList(kStraightSizes); }
QStringList branchValveSizes() { return toList(kBranchSizes); }
QStringList valveChamberSizes() { return toList(kValveChamberSizes); }

QString proposedMeterChamber(const QString& pipeSize, MeterArrangement arrangement) {
    for (const MeterChamberRow& row : kMeterChambers) {
        // The pipe sizes are plain ASCII, so a Latin-1 comparison matches the list texts exactly.
        if (pipeSize == QLatin1String(row.pipeSize))
            return QString::fromUtf8(row.chamber[static_cast<int>(arrangement)]);
    }
    return {};
}

// The bands are below 2000 giving 240, 2000 to 3499 giving 370, and 3500 and above giving 490; the
// span 2000 itself gets 370.
int chamberWallThickness(double span) {
    if (span < 2000)
        return 240;
    if (span < 3500)
        return 370;
    return 490;
}

MeterChamberDimensions meterChamberDimensions(const QString& chamberSize) {
    MeterChamberDimensions d;
    d.effective = chamberSize;
    // left(4) and right(4) rely on both spans having four digits, as every listed size does:
    // "1000×1250" gives 1000 and 1250.
    const double width = Val(chamberSize.left(4));
    const double length = Val(chamberSize.right(4));
    d.wallByWidth = chamberWallThickness(width);
    d.wallByLength = chamberWallThickness(length);
    // The two walls along the length bound the width, and the two along the width bound the length.
    const auto outerWidth = static_cast<long long>(width + 2 * d.wallByLength);
    const auto outerLength = static_cast<long long>(length + 2 * d.wallByWidth);
    d.outer = QString::number(outerWidth) + QStringLiteral("×") + QString::number(outerLength);
    return d;
}

QString proposedValveChamber(ValveChamberType type, const QString& pipeSize) {
    if (type == ValveChamberType::Straight) {
        for (const StraightRow& row : kStraightChambers) {
            if (pipeSize == QLatin1String(row.pipeSize))
                return QString::fromUtf8(row.chamber);
        }
        return {};
    }
    // The three characters after "DN" give the main size: "DN250×150" gives 250.
    const double main = Val(pipeSize.mid(2, 3));
    // Tee bands: below 150 gives Φ1400, below 250 gives Φ1600 and below 300 gives Φ1800. Only
    // DN300 mains look at the branch, with "DN300×150" giving Φ1800 and "DN300×250" giving Φ2000.
    if (type == ValveChamberType::Tee) {
        if (main < 150)
            return QStringLiteral("Φ1400");
        if (main < 250)
            return QStringLiteral("Φ1600");
        if (main < 300)
            return QStringLiteral("Φ1800");
        const double branch = Val(pipeSize.right(3));
        return branch < 200 ? QStringLiteral("Φ1800") : QStringLiteral("Φ2000");
    }
    // Cross bands: below 200 gives Φ1400, below 250 gives Φ1600, below 300 gives Φ2000 and
    // anything larger gives Φ2200. For example, "DN250×200" gives Φ2000.
    if (main < 200)
        return QStringLiteral("Φ1400");
    if (main < 250)
        return QStringLiteral("Φ1600");
    if (main < 300)
        return QStringLiteral("Φ2000");
    return QStringLiteral("Φ2200");
}

QString valveChamberOuter(const QString& chamberSize) {
    // Four digits follow the one-character "Φ", which left(1) keeps; "Φ2800" becomes "Φ3280".
    const auto outer = static_cast<long long>(Val(chamberSize.right(4)) + 480);
    return chamberSize.left(1) + QString::number(outer);
}

} // namespace qm::catalogues
