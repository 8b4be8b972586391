/*
 * Computes the outdoor storm sewer table. The Manning helpers give the diameter a flow needs and
 * the velocity and capacity of a full pipe, and choosePipe uses them to pick size and slope.
 * segmentListProblem checks the typed texts first. walkSegmentChain then fills one
 * HydraulicTableRow per segment, carrying the cumulative area, Σt2 and total length as texts from
 * row to row. Each value is read back from the rounded text just written. RangeWarnings gathers
 * repeated warning texts with a count for each.
 */
#include "rain/storm_sewer_chain.h"

#include "common/number_format.h"

#include <cmath>

namespace qm::rain {

namespace {

// π as the formulas write it, and 1000 times it for flows in L/s.
constexpr double kPi = 3.1415926;
constexpr double kThousandPi = 3141.5926;
constexpr double kLargestPipeMm = 3000;

// The number a text of the table holds; the table's own texts always hold one.
double numberOf(const QString& text) {
    // Text that does not parse counts as 0.
    return ParseNumber(text).value_or(0);
}

const QString kLengthName = QStringLiteral("管段长度");
const QString kAreaName = QStringLiteral("汇水面积");
const QString kPsiName = QStringLiteral("径流系数");

// A segment's value that must be a number not below zero; the message that refuses it otherwise.
std::optional<QString> valueProblem(const QString& label, const QString& field, const QString& text) {
    // Checks run in order: empty, then not a number, then below zero; the first one that fails
    // gives the message.
    if (text.trimmed().isEmpty())
        return QStringLiteral("请输入管段%1的%2！").arg(label, field);
    const std::optional<double> value = ParseNumber(text);
    if (!value)
        return QStringLiteral("管段%1的%2“%3”不是有效的数字，请重新输入！").arg(label, field, text);
    if (*value < 0)
        return QStringLiteral("管段%1的%2“%3”小于0，请重新输入！").arg(label, field, text);
    return std::nullopt;
}

// Own area in ha as the table rounds it, from the area in m².
QString ownAreaText(const QString& areaM2) {
    // For example "12345" m² gives "1.2345" ha, and "5" gives "0.0005".
    return Format(numberOf(areaM2) / 10000, u"0.0000");
}

} // namespace

double requiredDiameterMm(double flowLps, double roughness, double slopeFraction) {
    // Manning for a full circular pipe is Q = πD^(8/3)·√S / (4^(5/3)·n), solved for D in metres. Q
    // in L/s is scaled by kThousandPi, and the factor 1000 gives mm.
    return 1000 * std::pow(std::pow(4.0, 5.0 / 3.0) * roughness * flowLps / (kThousandPi * std::sqrt(slopeFraction)),
                           3.0 / 8.0);
}

double fullPipeVelocity(double diameterMm, double slopePermille, double roughness) {
    // V = R^(2/3)·√S/n with the hydraulic radius R = D/4 of a full pipe; D and S are converted
    // from mm and per mille.
    return std::pow(diameterMm / 1000, 2.0 / 3.0) * std::sqrt(slopePermille / 1000) /
           (roughness * std::pow(4.0, 2.0 / 3.0));
}

double fullPipeCapacity(double diameterMm, double slopePermille, double roughness) {
    // Q = V·πD²/4, times 1000 for L/s; it uses the same 4^(5/3) as requiredDiameterMm, so at the
    // required diameter the capacity equals the flow.
    return 1000 * kPi * std::pow(diameterMm / 1000, 8.0 / 3.0) * std::sqrt(slopePermille / 1000) /
           (roughness * std::pow(4.0, 5.0 / 3.0));
}

std::optional<double> slopeForLargestPipe(double flowLps, double roughness) {
    // Tenths are added one at a time, as the slope list steps: the last value below 20 is 19.9.
    for (double slope = 2.0; slope <= 20; slope += 0.1) {
        // slope/1000 turns per mille into the fraction that requiredDiameterMm takes.
        if (requiredDiameterMm(flowLps, roughness, slope / 1000) < kLargestPipeMm)
            return slope;
    }
    return std::nullopt;
}

std::optional<QString> firstSizeAbove(const QStringList& sizes, double diameterMm) {
    for (const QString& size : sizes) {
        // Strictly greater: a size equal to the needed diameter is passed over, so a need of 400
        // with sizes 300, 400 and 500 gives 500.
        if (numberOf(size) > diameterMm)
            return size;
    }
    return std::nullopt;
}

std::optional<PipeChoice> choosePipe(double flowLps, double roughness, SewerMaterial material,
                                     const QStringList& sizes) {
    // The smallest pipe at 3 ‰ only where it carries the flow: a concrete 300 pipe is not enough once
    // the diameter needed passes 300 mm.
    const double atThreePermille = requiredDiameterMm(flowLps, roughness, 0.003);
    // Concrete needing 280 mm at 3 ‰ gets 300 at 3 ‰; needing 320 mm, it goes on to the 2 ‰
    // search.
    if (material == SewerMaterial::Concrete && atThreePermille <= 300)
        return PipeChoice{QStringLiteral("300"), QStringLiteral("3")};
    if (material == SewerMaterial::Hdpe && atThreePermille <= 315)
        return PipeChoice{QStringLiteral("315"), QStringLiteral("3")};

    // The flatter 2 ‰ needs a larger diameter than 3 ‰. The first listed size above that diameter
    // is taken, else the 3000 pipe is tried at steeper slopes.
    if (const std::optional<QString> size = firstSizeAbove(sizes, requiredDiameterMm(flowLps, roughness, 0.002)))
        return PipeChoice{*size, QStringLiteral("2")};
    const std::optional<double> slope = slopeForLargestPipe(flowLps, roughness);
    if (!slope)
        return std::nullopt;
    return PipeChoice{QStringLiteral("3000"), FullPrecision(*slope)};
}

std::optional<QString> segmentListProblem(const std::vector<SegmentTexts>& segments) {
    QString cumulative = QStringLiteral("0");
    for (const SegmentTexts& segment : segments) {
        for (const auto& [field, text] : {std::pair{kLengthName, segment.length}, std::pair{kAreaName, segment.area},
                                          std::pair{kPsiName, segment.psi}}) {
            if (auto problem = valueProblem(segment.label, field, text))
                return problem;
        }
        // Accumulated as walkSegmentChain does it, from the rounded ha text. A first segment of
        // 0.4 m² gives "0.0000" ha and is rejected here, before the walk would divide by that zero
        // area.
        cumulative = Format(numberOf(ownAreaText(segment.area)) + numberOf(cumulative), u"0.0000");
        if (numberOf(cumulative) == 0)
            return QStringLiteral("管段%1的累计汇水面积为0（汇水面积“%2”），无法计算平均径流系数，请重新输入！")
                .arg(segment.label, segment.area);
    }
    return std::nullopt;
}

void RangeWarnings::add(const QString& warning) {
    if (warning.isEmpty())
        return;
    // A linear search keeps the first-seen order; a repeated text only raises its count.
    for (auto& [text, count] : seen_) {
        if (text == warning) {
            ++count;
            return;
        }
    }
    seen_.emplace_back(warning, 1);
}

QString RangeWarnings::message() const {
    QStringList lines;
    for (const auto& [text, count] : seen_)
        lines << text + QStringLiteral("（共%1个管段）").arg(count);
    return lines.join(QStringLiteral("\r\n"));
}

ChainResult walkSegmentChain(const ChainInputs& inputs, const IntensitySource& intensity) {
    using Status = ChainResult::Status;
    ChainResult result;
    // Clears the rows so that a failure returns no partial table, and records the 0-based segment
    // index.
    auto fail = [&result](Status status, int segment) {
        result.status = status;
        result.failedSegment = segment;
        result.rows.clear();
        return result;
    };

    QString transferred = QStringLiteral("0"); // cumulative area of the segment before, ha
    QString flowTimeSum = QStringLiteral("0"); // Σt2 of the segments before, min
    QString totalLength = QStringLiteral("0");
    double weightedArea = 0;                   // Σ own area × Ψ, from the rounded texts
    for (int i = 0; i < static_cast<int>(inputs.segments.size()); ++i) {
        const SegmentTexts& segment = inputs.segments[i];
        HydraulicTableRow row;
        // Writes a column with its mask; an infinite value has no text and ends the chain.
        auto put = [&row](int column, double value, QStringView mask) {
            // The text is written even for an infinite value; the false result makes the caller
            // fail, which clears the rows.
            row[column] = Format(value, mask);
            return std::isfinite(value);
        };

        row[0] = segment.label;
        if (!put(1, numberOf(segment.length), u"0.00"))
            return fail(Status::Overflow, i);
        row[2] = ownAreaText(segment.area);
        // Column 3 is the area passed on from the segment before; column 4 adds this segment's own
        // area, and its rounded value is carried on.
        row[3] = Format(numberOf(transferred), u"0.0000");
        if (!put(4, numberOf(row[2]) + numberOf(row[3]), u"0.0000"))
            return fail(Status::Overflow, i);
        transferred = FullPrecision(numberOf(row[4]));
        row[5] = Format(numberOf(flowTimeSum), u"0.000");

        // Uses the flow time of the segments before this one: t1 = 10, m = 2 and Σt2 = 1.5 give t
        // = 13.
        const double duration = inputs.inletTime + inputs.reduction * numberOf(flowTimeSum);
        if (!std::isfinite(duration))
            return fail(Status::Overflow, i);
        const std::optional<double> q = intensity(inputs.returnPeriod, FullPrecision(duration));
        if (!q)
            return fail(Status::NoIntensity, i);
        if (!put(7, *q, u"0.00"))
            return fail(Status::Overflow, i);

        row[8] = Format(numberOf(segment.psi), u"0.000");
        // weightedArea sums own area × Ψ over all segments so far, and column 9 divides it by the
        // cumulative area. Two 1 ha segments with Ψ 0.9 and 0.5 give 0.7. Column 10 is q·Ψ, and
        // column 11, the design flow, is that times the area.
        weightedArea += numberOf(row[2]) * numberOf(row[8]);
        if (!put(9, weightedArea / numberOf(row[4]), u"0.000") || !put(10, numberOf(row[7]) * numberOf(row[9]), u"0.00") ||
            !put(11, numberOf(row[10]) * numberOf(row[4]), u"0.00"))
            return fail(Status::Overflow, i);

        const std::optional<PipeChoice> pipe =
            choosePipe(numberOf(row[11]), inputs.roughness, inputs.material, inputs.sizes);
        if (!pipe)
            return fail(Status::PipeTooSmall, i);
        row[12] = pipe->size;
        row[13] = Format(numberOf(pipe->slope), u"0.0#");
        // Diameter and slope are read back from the texts the table shows, so velocity and
        // capacity use the rounded slope.
        const double diameter = numberOf(row[12]);
        const double slope = numberOf(row[13]);
        put(14, fullPipeVelocity(diameter, slope, inputs.roughness), u"0.00");
        put(15, fullPipeCapacity(diameter, slope, inputs.roughness), u"0.000");
        const double velocity = numberOf(row[14]);
        // Column 6, the flow time t2 = length / (velocity·60) in minutes, needs a positive
        // velocity; a velocity that is zero, negative or unreadable ends the walk.
        if (!(velocity > 0) || !put(6, numberOf(row[1]) / (velocity * 60), u"0.000"))
            return fail(Status::Overflow, i);

        // Σt2 and the total length change only once the row is complete, so the next segment's
        // duration includes this segment's t2.
        const double flowTimeAfter = numberOf(flowTimeSum) + numberOf(row[6]);
        const double lengthAfter = numberOf(segment.length) + numberOf(totalLength);
        if (!std::isfinite(flowTimeAfter) || !std::isfinite(lengthAfter))
            return fail(Status::Overflow, i);
        flowTimeSum = FullPrecision(flowTimeAfter);
        totalLength = FullPrecision(lengthAfter);
        result.rows.push_back(row);
    }
    // The totals are filled only when every segment succeeded.
    result.flowTimeSum = flowTimeSum;
    result.cumulativeArea = transferred;
    result.totalLength = totalLength;
    return result;
}

} // namespace qm::rain
