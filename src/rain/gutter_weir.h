#pragma once

// The discharge of a rectangular overflow opening in a roof gutter.
namespace qm::rain {

// Q in L/s over an opening `widthM` wide (B, m) at an overflow height `heightM` (H, m):
// Q = B × 385 × √(2g) × H^(3/2) with 2g = 19.62 m/s², multiplied in that order.
// H must not be negative (no fractional power of a negative number).
double gutterWeirDischarge(double widthM, double heightM);

} // namespace qm::rain
