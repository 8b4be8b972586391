/*
 * Checks the drainage fitting catalogue for both materials: the size list each kind offers, the L1
 * and L2 each listed size maps to, and that look-up by size text is exact. Dimensions are compared
 * as text made by qm::FullPrecision, so a computed bend length must match to the last printed
 * digit.
 */
#include "catalogues/drainage_fittings.h"
#include "common/number_format.h"

#include <gtest/gtest.h>

using namespace qm::drainage_fittings;

namespace {

// Yields "none" when no row matches, so a missing row fails the comparison as a distinct string
// instead of reading an empty optional.
QString l1Text(int kind, FittingMaterial material, const char* size) {
    const auto d = dimensions(kind, material, QString::fromLatin1(size));
    return d ? qm::FullPrecision(d->l1) : QStringLiteral("none");
}

QString l2Text(int kind, FittingMaterial material, const char* size) {
    const auto d = dimensions(kind, material, QString::fromLatin1(size));
    return d ? qm::FullPrecision(d->l2) : QStringLiteral("none");
}

} // namespace

// Kinds 1, 2 and 5 share the same eight PVC-U sizes, while cast iron kind 1 has 16 sizes from
// 50X50 to 200X200 and leaves out 110X110, which PVC-U has.
TEST(DrainageFittings, SizeListsFollowTheTablesInOrder) {
    const QStringList runsPvc{"50X50", "75X75", "90X90", "110X50", "110X75", "110X110", "125X125", "160X160"};
    for (int kind : {1, 2, 5})
        EXPECT_EQ(sizes(kind, FittingMaterial::PvcU), runsPvc) << kind;
    EXPECT_EQ(sizes(1, FittingMaterial::CastIron).size(), 16);
    EXPECT_EQ(sizes(1, FittingMaterial::CastIron).first(), "50X50");
    EXPECT_EQ(sizes(1, FittingMaterial::CastIron).last(), "200X200");
    EXPECT_FALSE(sizes(1, FittingMaterial::CastIron).contains("110X110"));
    const QStringList bendsCast{"50X50", "75X75", "100X100", "125X125", "150X150", "200X200"};
    EXPECT_EQ(sizes(3, FittingMaterial::CastIron), bendsCast);
    EXPECT_EQ(sizes(4, FittingMaterial::CastIron), bendsCast);
    EXPECT_EQ(sizes(6, FittingMaterial::PvcU).size(), 15);
    EXPECT_EQ(sizes(6, FittingMaterial::PvcU).last(), "160X125");
    const QStringList reducersCast{"75X50",   "100X50",  "100X75",  "150X50", "150X75",
                                   "150X100", "200X150", "250X200", "300X200"};
    EXPECT_EQ(sizes(6, FittingMaterial::CastIron), reducersCast);
}

// Walks kinds 1 to kFittingKinds for both materials, so any size added to a list without a
// matching table row fails here.
TEST(DrainageFittings, EveryListedSizeHasItsRow) {
    for (FittingMaterial m : {FittingMaterial::PvcU, FittingMaterial::CastIron})
        for (int kind = 1; kind <= kFittingKinds; ++kind)
            for (const QString& size : sizes(kind, m))
                EXPECT_TRUE(dimensions(kind, m, size).has_value()) << kind << " " << size.toStdString();
}

// A 0 stands for a dimension the kind lacks, as with L2 of kind 5 and L1 of kind 3; kinds 1 and 2
// give the same L1 at PVC-U 110X110.
TEST(DrainageFittings, DimensionsByKindAndMaterial) {
    const FittingMaterial pvc = FittingMaterial::PvcU;
    const FittingMaterial cast = FittingMaterial::CastIron;
    EXPECT_EQ(l1Text(1, pvc, "110X110"), "103");
    EXPECT_EQ(l2Text(1, pvc, "110X110"), "116");
    EXPECT_EQ(l1Text(2, pvc, "110X110"), "103");
    EXPECT_EQ(l1Text(1, pvc, "50X50"), "51");
    EXPECT_EQ(l2Text(1, pvc, "50X50"), "55");
    EXPECT_EQ(l1Text(1, cast, "50X50"), "63");
    EXPECT_EQ(l2Text(1, cast, "50X50"), "167");
    EXPECT_EQ(l2Text(2, cast, "150X150"), "232");
    EXPECT_EQ(l1Text(5, cast, "200X200"), "150");
    EXPECT_EQ(l2Text(5, cast, "200X200"), "0");
    EXPECT_EQ(l1Text(3, pvc, "110X110"), "0");
    EXPECT_EQ(l2Text(3, pvc, "110X110"), "118");
    EXPECT_EQ(l1Text(6, pvc, "110X50"), "48");
    EXPECT_EQ(l1Text(6, cast, "300X200"), "300");
}

// √2·a + b for PVC-U, √2·a / 2 + b for cast iron.
TEST(DrainageFittings, BendLengthFromItsConstants) {
    // Traced for 90X90 with a 60 and b 68: √2·60 = 84.852813742386, and adding 68 gives the
    // expected 152.852813742386.
    EXPECT_EQ(l1Text(4, FittingMaterial::PvcU, "50X50"), "89.3259018078045");
    EXPECT_EQ(l1Text(4, FittingMaterial::PvcU, "110X110"), "176.237590053236");
    EXPECT_EQ(l1Text(4, FittingMaterial::PvcU, "90X90"), "152.852813742386"); // a 60, b 68
    EXPECT_EQ(l1Text(4, FittingMaterial::CastIron, "200X200"), "274.454364826301");
    // The cast iron bend has no L2, so it reads 0 like other missing dimensions.
    EXPECT_EQ(l2Text(4, FittingMaterial::CastIron, "200X200"), "0");
}

// Matching is by exact text: a lowercase x, a trailing space, a size only the other material
// lists, and a text that is no size all give an empty result.
TEST(DrainageFittings, LookUpIsExact) {
    EXPECT_FALSE(dimensions(1, FittingMaterial::PvcU, "110x110"));
    EXPECT_FALSE(dimensions(1, FittingMaterial::PvcU, "110X110 "));
    EXPECT_FALSE(dimensions(1, FittingMaterial::CastIron, "110X110"));
    EXPECT_FALSE(dimensions(6, FittingMaterial::PvcU, "请选择管件规格"));
}
