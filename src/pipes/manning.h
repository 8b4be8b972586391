#pragma once

// Manning's formula for circular gravity pipes, full and partly full, with the constants the
// drainage pipe calculator has always used (π written as 3.1415926 or 3.14159265 where each
// appears, degrees to radians as × 0.01745), so that results match the published worked values.

namespace qm::manning {

// π as the flow of a full pipe takes it.
inline constexpr double kPiFlow = 3.1415926;
// π in the numerators of the part-full section.
inline constexpr double kPiSection = 3.14159265;
// Degrees to radians.
inline constexpr double kRadiansPerDegree = 0.01745;

// Velocity in m/s of a pipe flowing full: hydraulic radius D/4, D in mm, slope in per mille.
double fullPipeVelocity(double diameterMm, double slopePermille, double roughness);

// Flow in L/s of a full pipe of inner diameter D (mm) at the velocity v (m/s).
double fullPipeFlowLps(double velocity, double diameterMm);

// The wetted section of a partly full pipe.
struct PartFullSection {
    double radiusRatio; // k: hydraulic radius divided by the pipe radius
    double areaM2;      // wetted area in m²
};

// θ is the half central angle in degrees of the wetted arc below half full, of the dry arc from half
// full upward (fillRatio ≥ 0.5); D in mm.
PartFullSection partFullSection(double thetaDegrees, double fillRatio, double diameterMm);

// Velocity in m/s of a partly full pipe with hydraulic radius k × D/2.
double partFullVelocity(double diameterMm, double radiusRatio, double slopePermille, double roughness);

// Flow in L/s through the wetted area (m²) at the velocity v (m/s).
double partFullFlowLps(double velocity, double areaM2);

} // namespace qm::manning
