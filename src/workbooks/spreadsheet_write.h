#pragma once

#include "saves/file_replacement.h"
#include "workbooks/spreadsheet.h"

#include <QString>

// Below writeWorkbook: a new workbook written through a save that is already open, for the patcher,
// which writes one where there is none to patch.
namespace qm::sheet::detail {

// Writes a new workbook of the one worksheet through `file`, whose target it replaces (as writeWorkbook).
SheetError writeWorkbookTo(FileReplacement& file, const Worksheet& sheet, const SheetLayout& layout, QString* detail);

} // namespace qm::sheet::detail
