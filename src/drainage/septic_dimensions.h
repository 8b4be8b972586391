#pragma once

// Plan sizes (length × width in mm) of the standard reinforced-concrete and brick septic tanks, by
// tank type 1 to 13.
namespace qm::drainage {

struct SepticDimensionRow {
    int type;
    int volume;            // effective volume, m³
    const char* concrete;  // reinforced concrete
    const char* brickDry;  // brick: no groundwater, no vehicles or vehicles with soil cover
    const char* brickLoad; // brick: no groundwater, vehicles, no soil cover
    const char* brickWet;  // brick: groundwater
};

inline constexpr SepticDimensionRow SepticDimensionTable[] = {
    {1, 2, "2950×1150", "3270×1630", "3270×1630", "3530×1890"},
    {2, 4, "4800×1350", "5380×1890", "5380×1890", "5380×1890"},
    {3, 6, "4800×1600", "5380×2140", "5380×2140", "5620×2380"},
    {4, 9, "4800×2100", "5380×2640", "5380×2640", "5620×2880"},
    {5, 12, "4800×2100", "5380×2640", "5380×2640", "5620×2880"},
    {6, 16, "6000×2600", "6880×3140", "7120×3380", "7120×3380"},
    {7, 20, "6000×3100", "6880×3640", "7120×3380", "7120×3880"},
    {8, 25, "6000×3100", "6880×3640", "7120×3380", "7120×3880"},
    {9, 30, "6000×3100", "6880×3640", "7120×3380", "7120×3880"},
    {10, 40, "7400×3100", "8280×3640", "8520×3880", "8520×3880"},
    {11, 50, "9000×3100", "9880×3640", "10120×3880", "10120×3880"},
    {12, 75, "12000×3200", "13320×3880", "13320×3880", "13320×4140"},
    {13, 100, "13400×3700", "14520×4380", "14520×4380", "14520×4640"},
};

// The brick size of a row for groundwater g, vehicle loading v and soil cover c (each 0 or 1).
const char* brickSize(const SepticDimensionRow& row, int groundwater, int vehicles, int cover);

} // namespace qm::drainage
