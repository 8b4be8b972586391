// Hazen-Williams coefficients and temperature factors of the indoor supply calculator.
#include "supply/supply_friction.h"

namespace qm {
namespace {

// Temperatures and factors are parallel arrays of equal length: the factor at index i applies at
// the temperature at index i, for example 0.86 at 40.
constexpr const char* kTenStepTemperatures[] = {"10", "20", "30", "40", "50", "60", "70", "80", "90", "95"};
constexpr const char* kTenStepFactors[] = {"1.0", "0.94", "0.90", "0.86", "0.82", "0.79", "0.77", "0.75", "0.73", "0.72"};
constexpr const char* kPprTemperatures[] = {"10", "20", "30", "40"};
// This is the only profile whose factors rise above 1.0: 1.061 at 10, against 1.0 at 20.
constexpr const char* kPprFactors[] = {"1.061", "1.0", "0.949", "0.908"};
constexpr const char* kAtTen[] = {"10"};
constexpr const char* kAtTwentyThree[] = {"23"};
// Both single-temperature profiles share this one factor of 1.0, so neither applies a correction.
constexpr const char* kUnitFactor[] = {"1.0"};

// The third field is 1 only for the PP-R profile and 0 for the other three.
constexpr TemperatureProfile kTenStep{kTenStepTemperatures, kTenStepFactors, 0};
constexpr TemperatureProfile kPpr{kPprTemperatures, kPprFactors, 1};
constexpr TemperatureProfile kSingleAtTen{kAtTen, kUnitFactor, 0};
constexpr TemperatureProfile kSingleAtTwentyThree{kAtTwentyThree, kUnitFactor, 0};

// Rows share profiles by pointer, so changing a profile changes every material that points at it.
// The names must match the text callers pass exactly.
constexpr MaterialFrictionRow kRows[] = {
    {"衬塑钢管", 140, &kTenStep},
    {"涂塑钢管", 140, &kTenStep},
    {"PP-R给水管S5", 140, &kPpr},
    {"PP-R给水管S4", 140, &kPpr},
    {"PP-R给水管S3.2", 140, &kPpr},
    {"PP-R给水管S2.5", 140, &kPpr},
    {"PP-R给水管S2", 140, &kPpr},
    {"普通钢管", 100, &kSingleAtTen},
    {"不锈钢管", 130, &kTenStep},
    {"建筑给水铜管", 130, &kSingleAtTen},
    {"PVC-C给水管SDR9", 140, &kSingleAtTen},
    {"PVC-C给水管SDR11", 140, &kSingleAtTen},
    {"PVC-C给水管SDR13.5", 140, &kSingleAtTen},
    {"ABS给水管PN0.6MPa", 140, &kSingleAtTwentyThree},
    {"ABS给水管PN1.0MPa", 140, &kSingleAtTwentyThree},
    {"ABS给水管PN1.6MPa", 140, &kSingleAtTwentyThree},
    {"PVC-U给水管PN0.6MPa", 140, &kSingleAtTwentyThree},
    {"PVC-U给水管PN1.0MPa", 140, &kSingleAtTwentyThree},
    {"PVC-U给水管PN1.6MPa", 140, &kSingleAtTwentyThree},
    {"PE给水管PN0.6MPa", 140, &kSingleAtTen},
    {"PE给水管PN0.8MPa", 140, &kSingleAtTen},
    {"PE给水管PN1.0MPa", 140, &kSingleAtTen},
    {"PE给水管PN1.25MPa", 140, &kSingleAtTen},
    {"PE给水管PN1.6MPa", 140, &kSingleAtTen},
    // GB50015-2003 §3.6.10: plastic and plastic-composite pipe 140, ductile iron 130.
    {"铝塑复合管", 140, &kSingleAtTen},
    {"球墨给水铸铁管", 130, &kSingleAtTen},
    {"PE-X给水管S6.3", 140, &kSingleAtTen},
    {"PE-X给水管S5", 140, &kSingleAtTen},
    {"PE-X给水管S4", 140, &kSingleAtTen},
    {"PE-X给水管S3.2", 140, &kSingleAtTen},
    {"钢丝网骨架PE复合管PN1.0MPa", 140, &kSingleAtTen},
    {"钢丝网骨架PE复合管PN1.6MPa", 140, &kSingleAtTen},
    {"钢丝网骨架PE复合管PN2.0MPa", 140, &kSingleAtTen},
};

} // namespace

// Scans the rows in table order, comparing each UTF-8-decoded name with the argument. The match is
// exact and case-sensitive, so a name with a trailing space or different punctuation finds nothing
// and returns nullptr. A returned pointer points into the static table and stays valid.
const MaterialFrictionRow* supplyFrictionRowFor(const QString& material) {
    for (const MaterialFrictionRow& row : kRows)
        if (QString::fromUtf8(row.material) == material)
            return &row;
    return nullptr;
}

} // namespace qm
