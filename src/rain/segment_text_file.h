#pragma once

#include <QString>

#include <array>
#include <vector>

// A segment list as a text file: for every grid row in order three lines, the length (m), the
// catchment area (m²) and the runoff coefficient Ψ, each ended by CR LF, the texts as they stand in
// the grid; no header, and an empty row writes three empty lines.
namespace qm::rain {

// The three texts of one grid row: length, area, Ψ.
using SegmentRowTexts = std::array<QString, 3>;

QString segmentListText(const std::vector<SegmentRowTexts>& rows);

// Writes the list whole (the old file stays when that fails, and `error` says why), UTF-8 without BOM.
bool writeSegmentTextFile(const QString& path, const std::vector<SegmentRowTexts>& rows, QString* error = nullptr);

// Where every detailed calculation keeps a copy of the list it computed, so that the segment window
// can import it again: "storm_in_temp.txt" in the per-user data folder.
QString segmentListCopyPath();

} // namespace qm::rain
