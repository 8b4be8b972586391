#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

// Roof rainwater outlets: the capacity table of a single outlet per pipe, and the suspended pipe that
// collects several outlets, sized by Manning's formula at 0.8 filling. The roof materials are
// "塑料管", "铸铁管" and "钢管".
namespace qm::rain {

// One row of the single-outlet table: the largest flow per pipe in L/s that the size carries.
struct SingleOutletRow {
    double maxFlowLps;
    const char* size;
};

// One row of the suspended-pipe size list: the size label and its inner diameter in mm, as text.
struct MultiOutletRow {
    const char* size;
    const char* innerDiameterMm;
};

// The rows of the roof material named `material`, in table order; empty for any other text.
std::span<const SingleOutletRow> singleOutletRows(QStringView material);
std::span<const MultiOutletRow> multiOutletRows(QStringView material);

// The size of the first single-outlet row whose limit is at least the flow per pipe (a flow equal to
// a limit takes that row); nothing when the flow exceeds the last limit or the material has no rows.
std::optional<QString> singleOutletSize(QStringView material, double flowPerPipeLps);

// Wetted area of a unit-radius pipe at 0.8 filling, times 1000 for m³/s to L/s: π taken as 3.14, the
// half angle of 53° at 0.01745 rad per degree, its sine and cosine taken as 0.8 and 0.6.
inline constexpr double kPartFullAreaFactor = (3.14 - 53 * 0.01745 + 0.8 * 0.6) * 1000;
// Hydraulic radius at 0.8 filling, as a fraction of the pipe radius.
inline constexpr double kPartFullRadiusRatio = 0.608;

// Manning's roughness of the suspended pipe: 0.01 for plastic, 0.014 for any other material.
double suspendedPipeRoughness(QStringView material);

// Hydraulic gradient of the suspended pipe as a plain ratio: (h + 0.5) / L, with h the height
// difference between the outlet and the end of the pipe and L its length, both in metres.
double suspendedPipeGradient(double heightM, double lengthM);

// Capacity in L/s of a suspended pipe of inner diameter d (mm) at the gradient I and roughness n,
// filled to 0.8: 2695.15 · r² · (0.608 r)^(2/3) · I^(1/2) / n with r = d / 2000 in metres.
double suspendedPipeCapacityLps(double innerDiameterMm, double gradient, double roughness);

} // namespace qm::rain
