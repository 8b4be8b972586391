#pragma once

#include <QtGlobal>

// How much of a file from outside the program reads, in one place: enough for every file of ours (a
// segment list of 65,536 rows, the energy table, the settings files), and small enough that a damaged
// or hostile file ends in a message at once, not in gigabytes of memory or minutes of a frozen window.
namespace qm {

// Whole files: a text file (segment lists, settings) and a workbook.
inline constexpr qint64 kMaxTextFileBytes = 16 * 1024 * 1024;
inline constexpr qint64 kMaxWorkbookBytes = 64 * 1024 * 1024;

// The part of another program's lock file that is read for who holds the file (a LibreOffice lock file
// takes a hundred bytes or so, an Office owner file 165).
inline constexpr qint64 kMaxLockFileBytes = 4096;

// An .xlsx package part once inflated (a worksheet of a segment list of 65,536 rows, as the spreadsheet
// programs write it, takes about 10 MB).
inline constexpr qint64 kMaxPackagePartBytes = 16 * 1024 * 1024;
// Elements nested in a part (a worksheet's cells lie 5 deep, rich text and extensions a few more).
inline constexpr int kMaxXmlDepth = 64;
// A workbook's worksheets; its shared strings (a segment list of 65,536 rows holds at most 196,608
// texts); the cells read from a worksheet (eight columns of 65,536 rows); and the characters of one
// cell, the spreadsheet's own limit.
inline constexpr int kMaxWorksheets = 1024;
inline constexpr qsizetype kMaxSharedStrings = 256 * 1024;
inline constexpr qsizetype kMaxSheetCells = 512 * 1024;
inline constexpr qsizetype kMaxCellTextLength = 32767;

// The entries of an .xlsx package: a workbook of the most worksheets holds a few thousand parts; each
// entry costs its bookkeeping, so a package of hundreds of thousands of tiny entries is refused.
inline constexpr qsizetype kMaxPackageEntries = 32 * 1024;

// The attributes of one element in a part: a worksheet's <c> and <row> carry a handful, and no element
// of a workbook needs more than a few dozen. Counted before the part is parsed, as the parser takes
// minutes over an element of hundreds of thousands.
inline constexpr int kMaxXmlAttributes = 256;

// Legacy .xls workbooks keep to the same: at most kMaxWorksheets SHEET records, at most kMaxSheetCells
// cells (and as many formula cells) kept from the cells asked for of the worksheet read, and no text of
// a cell past kMaxCellTextLength characters; what a file declares beyond (its dimensions, the count of
// its shared strings) is never allocated.

// A file of several names is written in place after a copy of its old content went into the user's
// journal of saves: one larger than this (far beyond any file of the program's) is not copied, and not
// written.
inline constexpr qint64 kMaxWriteInPlaceBytes = 1024LL * 1024 * 1024;

// The rows and columns of a worksheet (1,048,576 rows, columns A to XFD).
inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetColumns = 16384;

} // namespace qm
