#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// A segment list as a text file: for every grid row in order three lines, the length (m), the
// catchment area (m²) and the runoff coefficient Ψ, each ended by CR LF, the texts as they stand in
// the grid (a line break inside a cell written as a space); no header, no ids, and an empty row writes
// three empty lines.
namespace qm::rain {

// The three texts of one grid row: length, area, Ψ.
using SegmentRowTexts = std::array<QString, 3>;

// The most rows an import reads, from a text file as from a workbook: the row limit of the legacy
// spreadsheet format.
constexpr int kSegmentListMaxRows = 65536;

QString segmentListText(const std::vector<SegmentRowTexts>& rows);

// Writes the list whole (the old file stays when that fails, and `error` says why), UTF-8 without BOM.
bool writeSegmentTextFile(const QString& path, const std::vector<SegmentRowTexts>& rows, QString* error = nullptr);

// Follows a read of a segment text file from the thread that reads: told every so often the share of
// the text split into lines (0 to 1); returning false stops the read, which then gives nothing.
using SegmentReadProgress = std::function<bool(double share)>;

// The lines of a segment text file, in order: a line ends at CR LF, CR or LF, and a line end at the
// very end of the text starts no further line. Lines are taken as they are, empty ones included; at
// most `maxLines` of them, and `cutShort` says whether the text has more. A line longer than a cell
// holds (kMaxCellTextLength characters) ends the reading: `overlongLine` gives its number, counted
// from 1 (0 when there is none). `progress`, when given, follows the splitting; a stop gives no lines.
QStringList segmentTextLines(const QString& text, qsizetype maxLines = 3 * qsizetype(kSegmentListMaxRows),
                             bool* cutShort = nullptr, qsizetype* overlongLine = nullptr,
                             const SegmentReadProgress& progress = {});

// Reads a segment text file written as UTF-8, GB18030 or UTF-16, as far as the lines of
// kSegmentListMaxRows rows (`cutShort` says whether it holds more); nothing when it cannot be read or
// one of those lines is longer than a cell holds (`error` says why, naming the line), or when
// `progress` stopped the read (`error` empty).
std::optional<QStringList> readSegmentTextFile(const QString& path, QString* error = nullptr, bool* cutShort = nullptr,
                                               const SegmentReadProgress& progress = {});

// Where every detailed calculation keeps a copy of the list it computed, so that the segment window
// can import it again: "storm_in_temp.txt" in the per-user data folder.
QString segmentListCopyPath();

} // namespace qm::rain
