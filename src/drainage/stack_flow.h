#pragma once

#include <vector>

// Design flow and size of an indoor drainage stack.
namespace qm::drainage {

// Square-root method, L/s: 0.12 × α × √Np + qmax.
double squareRootStackFlow(double alpha, double equivalents, double largestDischarge);

// The fixtures' summed discharge at 0.33 L/s per equivalent, which the square-root flow never exceeds.
double summedFixtureDischarge(double equivalents);

// The simultaneous-discharge method: the weighted equivalent sum Σ n·b·N back in L/s (Np / 3).
double simultaneousDischargeFlow(double weightedEquivalents);

struct StackChoice {
    int row;       // the chosen size's row in the stack type's list
    bool overflow; // no size carries the flow: the largest is chosen
};

// The first size whose capacity exceeds the flow (a flow equal to a capacity takes the next size),
// with the size before the largest two as the least size when a fixture discharges more than 1 L/s.
StackChoice chooseStackSize(const std::vector<double>& capacities, double flow, double largestDischarge);

} // namespace qm::drainage
