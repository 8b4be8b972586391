/*
 * Holds the fitting tables as constant arrays, one set per material, and answers size lists and
 * dimensions by fitting kind. Kinds 1, 2 and 5 share one run table, kinds 3 and 4 share one bend
 * table, and kind 6 has its own reducer table. Each kind reads only its own columns of a shared
 * row. A size is found by an exact text match in a linear scan, and an unknown kind or a missing
 * size yields an empty list or nothing.
 */
#include "catalogues/drainage_fittings.h"

#include <cmath>
#include <iterator>

namespace qm::drainage_fittings {

namespace {

// Fittings 1, 2 and 5 share their size texts.
struct RunRow {
    // The text shown in the size list and matched by find.
    const char* size;
    // L1 and L2 of fittings 1 and 2, then fitting 5's L1; fitting 5 has no L2 column, so its L2 is
    // always 0.
    int l1Fitting1, l2Fitting1, l1Fitting2, l2Fitting2, l1Fitting5;
};

constexpr RunRow kRunsPvcU[] = {
    {"50X50", 51, 55, 51, 55, 60},
    {"75X75", 79, 87, 79, 87, 94},
    {"90X90", 93, 102, 93, 102, 110},
    {"110X50", 77, 78, 77, 78, 90},
    {"110X75", 89, 96, 89, 96, 112},
    {"110X110", 103, 116, 103, 116, 125},
    {"125X125", 116, 128, 116, 128, 139},
    {"160X160", 141, 155, 141, 155, 168},
};

constexpr RunRow kRunsCastIron[] = {
    {"50X50", 63, 167, 65, 150, 78},
    {"75X50", 58, 177, 63, 177, 80},
    {"75X75", 77, 160, 73, 177, 89},
    {"100X50", 55, 200, 65, 200, 110},
    {"100X75", 77, 178, 82, 178, 110},
    {"100X100", 90, 195, 86, 190, 110},
    {"125X50", 65, 210, 80, 210, 115},
    {"125X75", 77, 203, 87, 203, 110},
    {"125X100", 90, 215, 95, 215, 110},
    {"125X125", 105, 200, 97, 222, 110},
    {"150X50", 65, 240, 80, 240, 125},
    {"150X75", 77, 228, 87, 228, 125},
    {"150X100", 90, 215, 95, 215, 125},
    {"150X125", 102, 203, 102, 203, 125},
    {"150X150", 118, 215, 107, 232, 125},
    {"200X200", 140, 280, 135, 300, 150},
};

// Fittings 3 and 4 share their size texts; fitting 4's L1 comes from its constants a and b.
struct BendRow {
    const char* size;
    // Fitting 3's L2, then the constants a and b from which bendL1 derives fitting 4's L1.
    int l2Fitting3, a, b;
};

constexpr BendRow kBendsPvcU[] = {
    {"50X50", 65, 37, 37},
    {"75X75", 90, 57, 57},
    {"90X90", 98, 60, 68},
    {"110X110", 118, 73, 73},
    {"125X125", 123, 80, 80},
    {"160X160", 148, 94, 94},
};

constexpr BendRow kBendsCastIron[] = {
    {"50X50", 175, 160, 50},
    {"75X75", 187, 176, 56},
    {"100X100", 210, 190, 60},
    {"125X125", 222, 193, 63},
    {"150X150", 235, 230, 65},
    {"200X200", 270, 275, 80},
};

// Fitting 6, the reducer: its whole length.
struct ReducerRow {
    const char* size;
    // The reducer's whole length, returned as L1 with L2 left 0.
    int l1;
};

constexpr ReducerRow kReducersPvcU[] = {
    {"75X50", 40},   {"90X50", 46},   {"90X75", 46},   {"110X50", 48},  {"110X75", 48},
    {"110X90", 48},  {"125X50", 51},  {"125X75", 51},  {"125X90", 51},  {"125X110", 51},
    {"160X50", 58},  {"160X75", 58},  {"160X90", 58},  {"160X110", 58}, {"160X125", 58},
};

constexpr ReducerRow kReducersCastIron[] = {
    {"75X50", 165},  {"100X50", 200}, {"100X75", 215}, {"150X50", 200},  {"150X75", 210},
    {"150X100", 250}, {"200X150", 270}, {"250X200", 280}, {"300X200", 300},
};

// Keeps table order, so the list index of a size matches its row; the size texts are plain ASCII
// and read as Latin-1.
template <class Row, std::size_t N>
QStringList sizeTexts(const Row (&rows)[N]) {
    QStringList texts;
    for (const Row& row : rows)
        texts << QString::fromLatin1(row.size);
    return texts;
}

// Returns the first row whose text equals `size` exactly, case and spaces included, or nullptr
// when none does.
template <class Row, std::size_t N>
const Row* find(const Row (&rows)[N], const QString& size) {
    for (const Row& row : rows)
        if (size == QLatin1String(row.size))
            return &row;
    return nullptr;
}

// The bend's L1: PVC-U √2·a + b, cast iron √2·a / 2 + b, with √2 as 2 to the power 0.5.
double bendL1(FittingMaterial material, const BendRow& row) {
    // Example: PVC-U 50X50 (a 37, b 37) gives 1.41421·37 + 37 ≈ 89.326; cast iron 50X50 (a 160, b
    // 50) gives 1.41421·160 / 2 + 50 ≈ 163.137.
    const double root2 = std::pow(2.0, 0.5);
    return material == FittingMaterial::PvcU ? root2 * row.a + row.b : (root2 * row.a) / 2 + row.b;
}

} // namespace

QStringList sizes(int kind, FittingMaterial material) {
    const bool pvc = material == FittingMaterial::PvcU;
    switch (kind) {
    case 1:
    case 2:
    case 5:
        return pvc ? sizeTexts(kRunsPvcU) : sizeTexts(kRunsCastIron);
    case 3:
    case 4:
        return pvc ? sizeTexts(kBendsPvcU) : sizeTexts(kBendsCastIron);
    case 6:
        return pvc ? sizeTexts(kReducersPvcU) : sizeTexts(kReducersCastIron);
    default:
        // An unknown kind gives an empty list.
        return {};
    }
}

std::optional<FittingDimensions> dimensions(int kind, FittingMaterial material, const QString& size) {
    const bool pvc = material == FittingMaterial::PvcU;
    switch (kind) {
    case 1:
    case 2:
    case 5: {
        const RunRow* row = pvc ? find(kRunsPvcU, size) : find(kRunsCastIron, size);
        if (!row)
            return std::nullopt;
        if (kind == 1)
            return FittingDimensions{double(row->l1Fitting1), double(row->l2Fitting1)};
        if (kind == 2)
            return FittingDimensions{double(row->l1Fitting2), double(row->l2Fitting2)};
        // Only kind 5 reaches here; it carries no L2.
        return FittingDimensions{double(row->l1Fitting5), 0};
    }
    case 3:
    case 4: {
        const BendRow* row = pvc ? find(kBendsPvcU, size) : find(kBendsCastIron, size);
        if (!row)
            return std::nullopt;
        // Fitting 3 carries only L2, so its L1 is 0.
        if (kind == 3)
            return FittingDimensions{0, double(row->l2Fitting3)};
        // Kind 4: PVC-U 110X110 gives 1.41421·73 + 73 ≈ 176.238.
        return FittingDimensions{bendL1(material, *row), 0};
    }
    case 6: {
        const ReducerRow* row = pvc ? find(kReducersPvcU, size) : find(kReducersCastIron, size);
        if (!row)
            return std::nullopt;
        return FittingDimensions{double(row->l1), 0};
    }
    default:
        return std::nullopt;
    }
}

// Kind 3 is the only kind whose L1 dimensions leaves at 0.
bool carriesL1(int kind) {
    return kind != 3;
}

// Kinds 1 to 3 carry L2, matching the nonzero L2 values that dimensions returns.
bool carriesL2(int kind) {
    return kind <= 3;
}

} // namespace qm::drainage_fittings
