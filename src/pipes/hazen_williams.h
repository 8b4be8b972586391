#pragma once

#include <QStringView>

// Friction loss and velocity of water-supply pipe by Hazen-Williams.
namespace qm {

// Unit friction loss i in mH2O per m: i = 10.5·Kt·C^-1.85·dj^-4.87·q^1.85 with dj in m and q in m³/s;
// here `innerDiameterMm` is dj in mm and `flowM3h` the flow Q in m³/h (T/h).
double HazenWilliamsUnitLoss(double kt, double c, double innerDiameterMm, double flowM3h);

// Velocity in m/s of the flow Q in m³/h through the bore dj in mm, with π taken as 3.14159265.
double SupplyVelocity(double flowM3h, double innerDiameterMm);

// Flow in L/s of the velocity v in m/s through the bore dj in mm, with π taken as 3.14159265.
double SupplyFlowFromVelocity(double velocity, double innerDiameterMm);

// The highest velocity in m/s a size may carry without a warning, from its "DN" or "De" label: the
// number is read from at most three characters after the first two ("DN1000" reads as 100).
double SupplyVelocityLimit(QStringView sizeLabel);

} // namespace qm
