#pragma once

#include "files/compound_file.h"

#include <QString>

namespace qm {

// Checks the records of a legacy workbook stream (BIFF5 or BIFF8) before FreeXL parses them. FreeXL
// takes the lengths it finds in a record on trust and reads past the record, and past its own buffers,
// where a length is damaged; it also allocates what the file declares and counts dates a day at a time.
// The records are walked as FreeXL walks them, and the stream is refused unless: every text of a cell,
// a number format or the shared-strings table lies inside its record (a shared string may go on into
// the next record, once), at most 8192 cell formats, at most 2 million cells declared, and no date
// after the year 9999. False with the fault (in Chinese) in `fault` otherwise.
bool isReadableWorkbookStream(const WorkbookStream& stream, QString* fault = nullptr);

} // namespace qm
