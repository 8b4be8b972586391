#pragma once

#include <QStringView>

#include <optional>

// Design flows of indoor water supply: the maximum-hour flow, the probability method of residential
// buildings (outflow probability U0, coefficient αc, design flow), the district size at which the
// maximum-hour flow takes over, and the velocity limit of a supply pipe size.
namespace qm {

// 0.2 L/s: the rated flow of one fixture equivalent.
constexpr double kFlowPerEquivalent = 0.2;

// Maximum-hour flow in L/s of `units` users at `quota` L per user and day, over `hours` a day with the
// hourly variation coefficient `kh`.
double MaxHourFlow(double quota, double units, double kh, double hours);

// Outflow probability U0 in per cent: 100·q0·m·Kh / (0.2·E·T·3600).
double OutflowProbabilityPercent(double quota, double persons, double kh, double equivalent, double hours);

// αc from the probability u = U0/100 as a fraction: (u·√(200/u) − 1) / (200/u − 1)^0.49.
double AlphaCExact(double u);

// αc by the straight-line rule from U0 in per cent: 0.8854·U0/100 − 0.00674.
double AlphaCLinear(double u0Percent);

// Design flow in L/s of the total equivalent Ng by the probability method: (1 + αc·(Ng − 1)^0.49)·0.2·√Ng.
double ProbabilityDesignFlow(double alphaC, double ng);

// The first district size n on the grid 1, 11, 21, … (n ≤ 30000) whose maximum-hour flow is not
// smaller than its probability-method flow, with both flows at n.
struct DistrictThreshold {
    int households;
    double probabilityFlow; // L/s
    double maxHourFlow;     // L/s
};
std::optional<DistrictThreshold> FindDistrictThreshold(double quota, double hours, double kh, double persons,
                                                       double equivalent);

// Highest velocity in m/s a supply pipe size may carry: the first two characters choose the steel
// ("DN") or plastic column, the rest of the label is the size.
double SupplySizeVelocityLimit(QStringView sizeLabel);

} // namespace qm
