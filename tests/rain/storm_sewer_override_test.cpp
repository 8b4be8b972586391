#include "rain/storm_sewer_override.h"
#include "storm_sewer_golden.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace qm::rain;

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

HydraulicTableRow row(const char* line) {
    const QStringList cells = QString::fromUtf8(line).split(QLatin1Char(' '));
    HydraulicTableRow r;
    for (int c = 0; c < kHydraulicColumns && c < cells.size(); ++c)
        r[c] = cells[c];
    return r;
}

QStringList cells(const HydraulicTableRow& r) {
    return QStringList(r.begin(), r.end());
}

ChainInputs concreteTianjin() {
    return ChainInputs{"2", 10, 1.0, SewerMaterial::Concrete, 0.013, kConcreteSizes, {}};
}

struct FormulaSource {
    QStringList durations;
    IntensitySource source() {
        return [this](const QString& P, const QString& t) -> std::optional<double> {
            durations << t;
            return tianjin(P.toDouble(), t.toDouble());
        };
    }
};

} // namespace

// The smallest pipe while D(3 ‰) < 300 mm: up to 52.965 L/s concrete (n 0.013) and 76.505 L/s HDPE
// (n 0.009), the capacities of a 300 mm pipe at 3 ‰. Above that D(2 ‰) = 1.079 D(3 ‰) > 323 mm. At
// 2 ‰ the size is never below the one above; the smallest-pipe rule and the slope search ignore it.
// Q 100 needs 410.8 mm at 2 ‰ (450), Q 525.99 needs 765.6 mm (800); the 3000 pipe carries 25000 L/s at
// 3.2 ‰ and 63396.9 L/s at no slope up to 19.9 ‰.
TEST(PipeBelow, SizingRules) {
    struct Case {
        SewerMaterial material;
        double flow;
        const char* above;
        const char* size; // nullptr: no pipe
        const char* slope;
    };
    const Case cases[] = {
        {SewerMaterial::Concrete, 52.96, "300", "300", "3"},
        {SewerMaterial::Concrete, 52.96, "1000", "300", "3"},
        {SewerMaterial::Concrete, 52.97, "300", "350", "2"},
        {SewerMaterial::Concrete, 52.97, "1000", "1000", "2"},
        {SewerMaterial::Hdpe, 76.50, "315", "315", "3"},
        {SewerMaterial::Hdpe, 80, "315", "400", "2"},
        {SewerMaterial::Concrete, 100, "300", "450", "2"},
        {SewerMaterial::Concrete, 100, "800", "800", "2"},
        {SewerMaterial::Concrete, 525.99, "600", "800", "2"},
        {SewerMaterial::Concrete, 525.99, "1000", "1000", "2"},
        {SewerMaterial::Concrete, 525.99, "1650", "1650", "2"},
        {SewerMaterial::Concrete, 25000, "3000", "3000", "3.2"},
        {SewerMaterial::Concrete, 63396.9, "3000", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const double n = c.material == SewerMaterial::Concrete ? 0.013 : 0.009;
        const QStringList& sizes = c.material == SewerMaterial::Concrete ? kConcreteSizes : kHdpeSizes;
        const std::optional<PipeChoice> choice = choosePipeBelow(c.flow, n, c.material, sizes, c.above);
        if (!c.size) {
            EXPECT_FALSE(choice.has_value()) << c.flow;
            continue;
        }
        ASSERT_TRUE(choice.has_value()) << c.flow << " " << c.above;
        EXPECT_EQ(choice->size, QString::fromUtf8(c.size)) << c.flow << " " << c.above;
        EXPECT_EQ(choice->slope, QString::fromUtf8(c.slope)) << c.flow << " " << c.above;
    }
}

// 1000 mm at 10 ‰ on row 2: v = 0.1 / (0.013 · 4^(2/3)) = 3.05 m/s, Qf = 2397.580 L/s, t2 = 80 / 183 =
// 0.437. Row 3 then waits 2.083 + 0.437 = 2.520 min: q(12.52) = 270.97, 0.674 × 270.97 = 182.63,
// × 2.8801 ha = 525.99 L/s; the list gives 800 at 2 ‰ but the pipe above is 1000: 1000 at 2 ‰ runs at
// 1.37 m/s, carries 1072.231 L/s, t2 = 120 / 82.2 = 1.460.
TEST(ImposePipe, TheChangedFlowTimeTravelsDown) {
    FormulaSource storm;
    const OverrideResult result = imposePipe({row(kRow2), row(kRow3)}, "1000", "10", concreteTianjin(), storm.source());
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(cells(result.rows[0]),
              QString("1-2 80.00 0.5000 0.3801 0.8801 2.083 0.437 274.43 0.600 0.730 200.33 176.31 1000 10 3.05 2397.580")
                  .split(' '));
    EXPECT_EQ(cells(result.rows[1]),
              QString("2-3 120.00 2.0000 0.8801 2.8801 2.520 1.460 270.97 0.650 0.674 182.63 525.99 1000 2.0 1.37 1072.231")
                  .split(' '));
    EXPECT_EQ(storm.durations, QStringList{"12.52"});
}

// The walk ends before the first row without an own area; the last row edited changes alone.
TEST(ImposePipe, TheWalkEndsAtAnEmptyOwnArea) {
    FormulaSource storm;
    HydraulicTableRow gap = row(kRow3);
    gap[2].clear();
    OverrideResult result =
        imposePipe({row(kRow2), gap, row(kRow3)}, "1000", "10", concreteTianjin(), storm.source());
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0][12], "1000");
    EXPECT_TRUE(storm.durations.isEmpty());

    // 900 mm at 2 ‰ on the last row: 1.27 m/s, 809.596 L/s, t2 = 120 / 76.2 = 1.575.
    result = imposePipe({row(kRow3)}, "900", "2.0", concreteTianjin(), storm.source());
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(cells(result.rows[0]).mid(12),
              (QStringList{"900", "2.0", "1.27", "809.596"}));
    EXPECT_EQ(result.rows[0][6], "1.575");
    EXPECT_TRUE(storm.durations.isEmpty());
}

// Capacity first: 500 mm at 2 ‰ carries 168.866 L/s, less than 176.31; a capacity equal to the design
// flow passes.
TEST(ImposePipe, ThePipeMustCarryTheDesignFlow) {
    FormulaSource storm;
    OverrideResult result = imposePipe({row(kRow2), row(kRow3)}, "500", "2.0", concreteTianjin(), storm.source());
    EXPECT_EQ(result.status, OverrideResult::Status::Undersized);
    EXPECT_EQ(result.failedRow, 0);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_TRUE(storm.durations.isEmpty());

    HydraulicTableRow exact = row(kRow2);
    exact[11] = "2397.580";
    result = imposePipe({exact, row(kRow3)}, "1000", "10", concreteTianjin(), storm.source());
    EXPECT_TRUE(result.ok());
}

TEST(ImposePipe, AFailureBelowReturnsNoRows) {
    using Status = OverrideResult::Status;
    const IntensitySource none = [](const QString&, const QString&) -> std::optional<double> { return std::nullopt; };
    FormulaSource storm;

    struct Case {
        int row;    // 0 or 1: which row is spoilt
        int column; // -1: none
        const char* text;
        IntensitySource intensity;
        Status status;
        int failedColumn;
    };
    // 400 ha more on row 3 asks 0.674 × 270.97 × 400.8801 = 73215 L/s, beyond the 63317 L/s of the 3000
    // pipe at 19.9 ‰.
    const Case cases[] = {
        {0, 11, "", storm.source(), Status::NotANumber, 11},
        {0, 1, "8O", storm.source(), Status::NotANumber, 1},
        {1, 9, "x", storm.source(), Status::NotANumber, 9},
        {1, 3, ".", storm.source(), Status::NotANumber, 3},
        {1, -1, "", none, Status::NoIntensity, -1},
        {1, 2, "400.0000", storm.source(), Status::PipeTooSmall, -1},
    };
    for (const Case& c : cases) {
        std::vector<HydraulicTableRow> rows = {row(kRow2), row(kRow3)};
        if (c.column >= 0)
            rows[c.row][c.column] = c.text;
        const OverrideResult result = imposePipe(rows, "1000", "10", concreteTianjin(), c.intensity);
        EXPECT_EQ(result.status, c.status) << c.row << " " << c.column;
        EXPECT_EQ(result.failedRow, c.row) << c.row << " " << c.column;
        EXPECT_EQ(result.failedColumn, c.failedColumn) << c.row << " " << c.column;
        EXPECT_TRUE(result.rows.empty());
    }

    // A roughness so large that the velocity shows 0.00 leaves no flow time.
    HydraulicTableRow still = row(kRow2);
    still[11] = "0.00";
    ChainInputs rough = concreteTianjin();
    rough.roughness = 1000;
    const OverrideResult result = imposePipe({still}, "1000", "10", rough, storm.source());
    EXPECT_EQ(result.status, Status::ZeroVelocity);
    EXPECT_TRUE(result.rows.empty());
}
