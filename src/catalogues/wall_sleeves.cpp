/*
 * Holds the sleeve catalogue as two constant tables of dimension texts keyed by nominal size, one
 * for the type A sleeves and one for the rigid types B and C. Both functions pick the table
 * through sleeveHasTwoColumns, so every size sleeveSizes lists is one sleeveDimensions can find. A
 * lookup walks the chosen table for an exact text match and takes the type's columns from that
 * row.
 */
#include "catalogues/wall_sleeves.h"

namespace qm::catalogues {

namespace {

struct TypeARow {
    const char* size;
    // Four texts in D1, D2, D3, d order, read by index in sleeveDimensions; each row holds both
    // the flexible and the rigid values of one size.
    const char* flexible[4]; // D1, D2, D3, d
    const char* rigid[4];
};

// 18 rows, DN50 to DN1000, in the order the list shows them.
constexpr TypeARow kTypeA[] = {
    {"DN50", {"60", "95", "200", "4"}, {"60", "114", "225", "3.5"}},
    {"DN65", {"76", "114", "220", "4"}, {"75.5", "121", "230", "3.75"}},
    {"DN80", {"89", "127", "235", "4"}, {"89", "140", "250", "4"}},
    {"DN100", {"108", "146", "255", "4.5"}, {"108", "159", "270", "4.5"}},
    {"DN125", {"133", "180", "290", "6"}, {"133", "180", "290", "6"}},
    {"DN150", {"159", "203", "315", "6"}, {"159", "219", "330", "6"}},
    {"DN200", {"219", "265", "375", "6"}, {"219", "273", "385", "8"}},
    {"DN250", {"273", "325", "435", "8"}, {"273", "325", "435", "8"}},
    {"DN300", {"325", "377", "495", "8"}, {"325", "377", "500", "10"}},
    {"DN350", {"377", "426", "545", "10"}, {"377", "426", "550", "10"}},
    {"DN400", {"426", "480", "600", "10"}, {"426", "480", "600", "10"}},
    {"DN450", {"480", "530", "650", "10"}, {"480", "530", "650", "10"}},
    {"DN500", {"530", "585", "705", "10"}, {"530", "590", "730", "10"}},
    {"DN600", {"630", "690", "820", "10"}, {"630", "690", "830", "10"}},
    {"DN700", {"720", "780", "910", "10"}, {"720", "790", "920", "10"}},
    {"DN800", {"820", "880", "1020", "10"}, {"820", "880", "1020", "10"}},
    {"DN900", {"920", "980", "1120", "10"}, {"920", "980", "1120", "10"}},
    {"DN1000", {"1020", "1080", "1220", "10"}, {"1020", "1080", "1230", "10"}},
};

// One D1 per pipe material and one d shared by both types; D2 and D3 differ between type B (b) and
// type C (c).
struct TypeBCRow {
    const char* size;
    const char* d1CastIron;
    const char* d1Ductile; // "" where there is none
    const char* bD2;
    const char* bD3;
    const char* cD2;
    const char* cD3;
    const char* d;
};

// 13 rows, DN75 to DN800; a size found only in the type A table, such as DN50, gives no row for
// types B and C.
constexpr TypeBCRow kTypeBC[] = {
    {"DN75", "93", "", "140", "250", "135", "245", "4"},
    {"DN100", "118", "118", "168", "280", "160", "270", "4.5"},
    {"DN150", "169", "170", "219", "330", "220", "330", "6"},
    {"DN200", "220", "220", "273", "385", "270", "380", "8"},
    {"DN250", "271.6", "274", "325", "435", "325", "435", "8"},
    {"DN300", "322.8", "326", "377", "500", "380", "500", "10"},
    {"DN350", "374", "378", "426", "550", "435", "555", "10"},
    {"DN400", "425.6", "429", "480", "600", "585", "605", "10"},
    {"DN450", "476.8", "", "530", "650", "535", "655", "10"},
    {"DN500", "528", "532", "590", "730", "595", "735", "10"},
    {"DN600", "630.8", "635", "690", "830", "700", "840", "10"},
    {"DN700", "733", "738", "790", "930", "805", "945", "10"},
    {"DN800", "836", "842", "900", "1040", "910", "1050", "10"},
};

} // namespace

QStringList sleeveSizes(SleeveType type) {
    QStringList sizes;
    if (sleeveHasTwoColumns(type)) {
        for (const TypeBCRow& row : kTypeBC)
            sizes << QString::fromLatin1(row.size);
    } else {
        for (const TypeARow& row : kTypeA)
            sizes << QString::fromLatin1(row.size);
    }
    return sizes;
}

std::optional<SleeveDimensions> sleeveDimensions(SleeveType type, const QString& size) {
    if (sleeveHasTwoColumns(type)) {
        // Any two-column type other than RigidB takes the c columns, which here means RigidC.
        const bool typeB = type == SleeveType::RigidB;
        for (const TypeBCRow& row : kTypeBC) {
            // Matched as exact text: for DN100, type B gives D1 118 and 118, D2 168, D3 280 and d
            // 4.5, and type C the same but D2 160 and D3 270.
            if (size == QLatin1String(row.size))
                return SleeveDimensions{QString::fromLatin1(row.d1CastIron), QString::fromLatin1(row.d1Ductile),
                                        QString::fromLatin1(typeB ? row.bD2 : row.cD2),
                                        QString::fromLatin1(typeB ? row.bD3 : row.cD3), QString::fromLatin1(row.d)};
        }
        return std::nullopt;
    }
    for (const TypeARow& row : kTypeA) {
        if (size == QLatin1String(row.size)) {
            const char* const* v = type == SleeveType::FlexibleA ? row.flexible : row.rigid;
            // Type A has no second D1, so d1Second is left an empty QString.
            return SleeveDimensions{QString::fromLatin1(v[0]), QString(), QString::fromLatin1(v[1]),
                                    QString::fromLatin1(v[2]), QString::fromLatin1(v[3])};
        }
    }
    return std::nullopt;
}

} // namespace qm::catalogues
