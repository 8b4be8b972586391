#pragma once

namespace qm::tools {

// End elevation (m) of a pipe segment of `lengthM` laid at `slopePermille` from `startM`: the fall is
// length × slope / 1000, subtracted when the run falls and added when it rises.
constexpr double segmentEndElevation(double startM, double lengthM, double slopePermille, bool rising) {
    const double fall = lengthM * slopePermille / 1000.0;
    return rising ? startM + fall : startM - fall;
}

} // namespace qm::tools
