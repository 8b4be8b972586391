#pragma once

// A jet nozzle's flow and throw at a design pressure, from its rated values: both scale with the square
// root of the pressure ratio.
namespace qm {

// rated·(Pd/Pr)^0.5; NaN for a negative ratio, and not finite for a rated pressure of 0.
double NozzleValueAtPressure(double ratedValue, double ratedPressure, double designPressure);

} // namespace qm
