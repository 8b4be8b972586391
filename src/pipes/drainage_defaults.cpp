/*
 * Builds the drainage calculator's pick lists from integer counters and chooses default roughness,
 * slope and part-full ratio. The choice is made by material position and size text, and the size
 * is read as a number everywhere except in the cast-iron slope table, which matches size text
 * exactly.
 */
#include "pipes/drainage_defaults.h"

#include "common/number_format.h"

namespace qm::drainage {

namespace {

// "0.10" to "0.95" by 0.05: the list is built from whole hundredths so no step drifts.
QStringList hundredthsFrom10To95() {
    QStringList items;
    for (int h = 10; h <= 95; h += 5)
        items << QStringLiteral("0.%1").arg(h, 2, 10, QLatin1Char('0'));
    return items;
}

struct CastIronSlope {
    const char* size;
    const char* slope;
};
constexpr CastIronSlope kCastIronSlopes[] = {
    {"50", "25"},
    {"75", "15"},
    {"100", "12"},
    {"125", "10"},
    {"150", "7.0"},
    {"200", "5.0"},
};

} // namespace

QStringList roughnessList() {
    QStringList items;
    for (int thousandths = 5; thousandths <= 30; ++thousandths)
        items << QStringLiteral("0.%1").arg(thousandths, 3, 10, QLatin1Char('0'));
    return items;
}

QStringList slopePermilleList() {
    QStringList items;
    for (int tenths = 10; tenths <= 99; ++tenths)
        items << QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
    for (int s = 10; s <= 100; ++s)
        items << QString::number(s);
    for (int s = 150; s <= 1000; s += 50)
        items << QString::number(s);
    return items;
}

QStringList slopeList() {
    return hundredthsFrom10To95() + slopePermilleList();
}

QStringList fillingRatioList() {
    // operator<< on the temporary list returns that list with "1.00" appended.
    return hundredthsFrom10To95() << QStringLiteral("1.00");
}

QString defaultRoughness(const QString& materialName) {
    if (materialName == QStringLiteral("混凝土圆管") || materialName == QStringLiteral("铸铁排水管"))
        return QStringLiteral("0.013");
    return QStringLiteral("0.009");
}

std::optional<QString> defaultSlope(int material, const QString& sizeText) {
    const double s = Val(sizeText);
    if (material == kConcretePipe)
        return QString::fromLatin1(s <= 250 ? "4.0" : s <= 315 ? "3.0" : "2.0");
    if (material == kCastIronPipe) {
        for (const CastIronSlope& row : kCastIronSlopes) {
            // The match is on text, so a size written as "200.0" finds no row and yields nothing.
            if (sizeText == QLatin1String(row.size))
                return QString::fromLatin1(row.slope);
        }
        return std::nullopt;
    }
    return QString::fromLatin1(s <= 160 ? "26" : s <= 315 ? "3.0" : "2.0");
}

QString capacitySlope(int material, const QString& sizeText) {
    // std::end(...)[-1] is the table's last row, size 200, so sizes without a default get "5.0".
    return defaultSlope(material, sizeText).value_or(QString::fromLatin1(std::end(kCastIronSlopes)[-1].slope));
}

QString defaultPartFullRatio(int material, const QString& sizeText) {
    const double s = Val(sizeText);
    if (material == kCastIronPipe)
        return QString::fromLatin1(s < 150 ? "0.50" : "0.60");
    // PVC-U sizes from 125 to 160 get "0.60". Larger ones, such as 200, fall through to the
    // general bands, where 200 gives "0.55" and 400 gives "0.65".
    if (material == kPvcUPlainWall) {
        if (s < 125)
            return QStringLiteral("0.50");
        if (s <= 160)
            return QStringLiteral("0.60");
    }
    return QString::fromLatin1(s <= 315 ? "0.55" : s <= 450 ? "0.65" : s <= 900 ? "0.70" : "0.75");
}

} // namespace qm::drainage
