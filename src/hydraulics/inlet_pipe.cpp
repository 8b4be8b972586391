/*
 * Computes the free outflow of a pressure-fed pipe: the velocity comes first from head, bore,
 * length and local coefficient, and the head loss and the flow are then derived from that
 * velocity. Bores arrive in millimetres and each formula converts them to metres. The file also
 * holds the nominal-size table as text and builds the report sentence.
 */
#include "hydraulics/inlet_pipe.h"

#include "common/number_format.h"

#include <cmath>

namespace qm {

namespace {

// Used only by InletFlow.
constexpr double kPi = 3.14159265;

// The bores stay text so they can be listed as written; entry i gives both the size at list index
// i and its bore.
constexpr InletPipeSize kSizes[] = {
    {"DN15", "12.8"},
    {"DN20", "18.3"},
    {"DN25", "24.00"},
    {"DN32", "32.8"},
    {"DN40", "38.00"},
    {"DN50", "50.00"},
    {"DN65", "65.00"},
    {"DN80", "76.50"},
    {"DN100", "105.00"},
    {"DN125", "124.00"},
    {"DN150", "147.00"},
    {"DN200", "198.00"},
    {"DN250", "252.00"},
    {"DN300", "305.00"},
    {"DN350", "357.00"},
    {"DN400", "406.00"},
    {"DN450", "458"},
    {"DN500", "509"},
    {"DN600", "610"},
    {"DN700", "700"},
    {"DN800", "800"},
    {"DN900", "900"},
    {"DN1000", "1000"},
    {"DN1200", "1200"},
    {"DN1300", "1300"},
    {"DN1400", "1400"},
    {"DN1500", "1500"},
    {"DN1600", "1600"},
    {"DN1800", "1800"},
    {"DN2000", "2000"},
};

// D in metres; for example D = 0.1 gives 0.021/0.501 ≈ 0.0419.
double frictionFactor(double boreM) {
    return 0.021 / std::pow(boreM, 0.3);
}

} // namespace

std::span<const InletPipeSize> InletPipeSizeTable() { return kSizes; }

double InletVelocity(double head, double innerDiameterMm, double length, double localCoefficient) {
    const double bore = innerDiameterMm / 1000;
    const double numerator = 19.6 * head * bore;
    // H = (1 + ξ + λL/D)·v²/19.6 multiplied through by D; for example H 10, D 100 mm, L 10, ξ 30
    // gives 19.6/(3.1 + 0.419) ≈ 5.57, so v ≈ 2.36 m/s.
    const double denominator = (localCoefficient + 1) * bore + 0.021 * length / std::pow(bore, 0.3);
    return std::sqrt(numerator / denominator);
}

double InletHeadLoss(double velocity, double innerDiameterMm, double length, double localCoefficient) {
    const double bore = innerDiameterMm / 1000;
    // For the example above, (30 + 4.19)·2.36²/19.6 ≈ 9.72, and adding the velocity head 0.28
    // gives back H = 10.
    return (localCoefficient + frictionFactor(bore) * length / bore) * velocity * velocity / 19.6;
}

double InletFlow(double velocity, double innerDiameterMm) {
    const double radius = innerDiameterMm / 2000;
    // d/2000 is the radius in metres and ×1000 turns m³/s into L/s, so 2.36 m/s in 100 mm gives
    // about 18.5 L/s.
    return velocity * 1000 * kPi * (radius * radius);
}

QString InletPipeReport(double head, const QString& size, const QString& length, const QString& velocity,
                        const QString& flow) {
    // Dividing by 100 turns mH2O into MPa here, so 10 becomes "0.100"; the other values go in as
    // given.
    return QStringLiteral("水压H=") + Format(head / 100, u"0.000") + QStringLiteral("MPa,进水管管径") + size +
           QStringLiteral(",进水管长度L=") + length + QStringLiteral("m,流速V=") + velocity +
           QStringLiteral("m/s,流量Q=") + flow + QStringLiteral("L/s。");
}

} // namespace qm
