/*
 * Computes a drainage stack's design flow by two methods and picks a size from a list of stack
 * capacities.
 */
#include "drainage/stack_flow.h"

#include <cmath>

namespace qm::drainage {

double squareRootStackFlow(double alpha, double equivalents, double largestDischarge) {
    return 0.12 * alpha * std::sqrt(equivalents) + largestDischarge;
}

double summedFixtureDischarge(double equivalents) {
    return equivalents * 0.33;
}

double simultaneousDischargeFlow(double weightedEquivalents) {
    return weightedEquivalents / 3;
}

StackChoice chooseStackSize(const std::vector<double>& capacities, double flow, double largestDischarge) {
    const int count = static_cast<int>(capacities.size());
    StackChoice choice{count - 1, true};
    // With capacities {0.8, 1.5, 2.5, 4.0} and flow 1.5, row 2 is chosen. An empty list leaves row
    // -1 with overflow set.
    for (int i = 0; i < count; ++i) {
        if (capacities[i] > flow) {
            choice = {i, false};
            break;
        }
    }
    // A closet or a trough discharging more than 1 L/s needs at least the 100 mm stack.
    if (largestDischarge > 1.0 && choice.row < count - 2)
        choice.row = count - 2;
    return choice;
}

} // namespace qm::drainage
