#pragma once

// Velocity and flow of drainage channels by Manning's formula.

namespace qm::drainage {

enum class ChannelForm {
    RectangularFull,     // 矩形暗沟满流: covered channel running full, its roof wetted too
    RectangularPartFull, // 矩形暗沟非满流
    TrapezoidPartFull,   // 梯形明沟非满流
};

struct ChannelSection {
    double area;            // flow area, m²
    double wettedPerimeter; // m
};

// The flow section of a channel of width (bottom width) B and water depth H, in m; m is the side
// slope of the trapezoid (horizontal per unit height) and is not used by the rectangular forms.
ChannelSection channelSection(ChannelForm form, double width, double depth, double sideSlope);

// Manning's velocity in m/s: √i × R^(2/3) / n, i the bed slope as a fraction, R the hydraulic radius in m.
double manningVelocity(double slope, double hydraulicRadius, double roughness);

} // namespace qm::drainage
