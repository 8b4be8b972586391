#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The outdoor storm sewer computed segment by segment: full circular pipes by Manning's formula, the
// choice of size and slope, and the walk down the chain of segments into the sixteen columns of the
// hydraulic table. Each step computes with the rounded texts of the columns it reads, as the table
// shows them.
namespace qm::rain {

// --- Full circular pipe, Manning (Q in L/s, D in mm, slopes in per mille unless said otherwise) ---

// The diameter in mm that carries `flowLps` full at the slope `slopeFraction` (0.002 for 2 ‰).
double requiredDiameterMm(double flowLps, double roughness, double slopeFraction);
// Full-pipe velocity in m/s.
double fullPipeVelocity(double diameterMm, double slopePermille, double roughness);
// Full-pipe capacity in L/s.
double fullPipeCapacity(double diameterMm, double slopePermille, double roughness);

// The smallest slope of 2.0, 2.1, … 19.9 ‰ (tenths added one by one) at which the largest pipe,
// 3000 mm, carries `flowLps`; nothing when even 19.9 ‰ is not enough.
std::optional<double> slopeForLargestPipe(double flowLps, double roughness);

// The pipe materials of the detailed face, by their position in its material list.
enum class SewerMaterial { Concrete = 0, Hdpe = 1 };

// The first of `sizes` (listed in ascending order) whose number is strictly greater than
// `diameterMm`; nothing when none is.
std::optional<QString> firstSizeAbove(const QStringList& sizes, double diameterMm);

// A chosen pipe: the size as the size list writes it and the slope in per mille as general number
// text ("3", "2", "2.3"), before the table's own mask.
struct PipeChoice {
    QString size;
    QString slope;
};

// Chooses size and slope for a design flow: the smallest pipe at 3 ‰ while it carries the flow
// (300 mm concrete, 315 mm HDPE), else the first listed size larger than the diameter needed at 2 ‰,
// else the last size (3000) at the smallest slope that makes it carry the flow. Nothing when no
// slope up to 19.9 ‰ does.
std::optional<PipeChoice> choosePipe(double flowLps, double roughness, SewerMaterial material,
                                     const QStringList& sizes);

// --- The chain of segments ---

// One segment as the segment list holds it: its label and three texts as typed or imported.
struct SegmentTexts {
    QString label;  // "0-1"
    QString length; // m
    QString area;   // m²
    QString psi;    // runoff coefficient
};

// What stops a segment list before anything is computed: an empty or non-numeric length, area or Ψ,
// one below zero, or a segment whose cumulative area is zero (its mean runoff coefficient would be
// 0/0). The message names the segment and the value; nothing when the list can be computed.
std::optional<QString> segmentListProblem(const std::vector<SegmentTexts>& segments);

// The sixteen columns of one row of the hydraulic table, as texts.
constexpr int kHydraulicColumns = 16;
using HydraulicTableRow = std::array<QString, kHydraulicColumns>;

// Asks for the storm intensity q in L/s·ha at return period P and duration t (minutes, general number
// text); nothing when it cannot be had (the one asked has told the user why).
using IntensitySource = std::function<std::optional<double>(const QString& P, const QString& t)>;

// The range warnings of the storm formula met while one calculation asks for the intensity of many
// segments: each text once, in the order first met, with the number of segments that met it, so that
// the user is told once per calculation and not once per segment.
class RangeWarnings {
public:
    void add(const QString& warning); // an empty text adds nothing
    bool isEmpty() const { return seen_.empty(); }
    // One text for all of them: each warning followed by "（共N个管段）", one a line.
    QString message() const;

private:
    std::vector<std::pair<QString, int>> seen_;
};

struct ChainInputs {
    QString returnPeriod;       // P, passed on as typed
    double inletTime = 0;       // t1, min
    double reduction = 0;       // m
    SewerMaterial material = SewerMaterial::Concrete;
    double roughness = 0.013;   // Manning's n of the material
    QStringList sizes;          // the material's sizes in mm, ascending, the last "3000"
    std::vector<SegmentTexts> segments;
};

struct ChainResult {
    enum class Status {
        Ok,
        NoIntensity,  // the intensity source gave nothing
        PipeTooSmall, // not even the 3000 pipe at 19.9 ‰ carries the design flow
        Overflow,     // a number grew beyond what can be computed
    };
    Status status = Status::Ok;
    int failedSegment = -1; // index into the segments when not Ok
    std::vector<HydraulicTableRow> rows; // one per segment when Ok, else empty
    QString flowTimeSum;    // Σt2 of all segments, min, general number text
    QString cumulativeArea; // cumulative area of the last segment, ha, general number text
    QString totalLength;    // the lengths as typed, summed, general number text
    bool ok() const { return status == Status::Ok; }
};

// Walks the segments in order (each receives the cumulative area and the flow time of the ones
// before it), asking `intensity` once per segment for t = t1 + m·Σt2. The segments must have passed
// segmentListProblem. All or nothing: on a failure no rows are returned.
ChainResult walkSegmentChain(const ChainInputs& inputs, const IntensitySource& intensity);

} // namespace qm::rain
