#pragma once

#include <QtGlobal>

// How much of a file from outside the program reads, in one place: enough for every file of ours (a
// segment list of 65,536 rows, the energy table, the settings files), and small enough that a damaged
// or hostile file ends in a message at once, not in gigabytes of memory or minutes of a frozen window.
namespace qm {

// Whole files: a text file (segment lists, settings) and a workbook.
inline constexpr qint64 kMaxTextFileBytes = 16 * 1024 * 1024;
inline constexpr qint64 kMaxWorkbookBytes = 64 * 1024 * 1024;

// What is read of another program's lock file (LibreOffice's takes a hundred bytes or so, Office's 165).
inline constexpr qint64 kMaxLockFileBytes = 4096;

// An .xlsx package part once inflated (a worksheet of a segment list of 65,536 rows takes about 10 MB).
inline constexpr qint64 kMaxPackagePartBytes = 16 * 1024 * 1024;
// A part past 4 MB once inflated packs at most 100 to 1 (a segment list packs about 8 to 1): tighter, a
// file of a few hundred kilobytes would hold parts that take the parser seconds each.
inline constexpr qint64 kInflationCheckedPast = 4 * 1024 * 1024;
inline constexpr int kMaxInflation = 100;
// Elements nested in a part (a worksheet's cells lie 5 deep, rich text and extensions a few more).
inline constexpr int kMaxXmlDepth = 64;
// A workbook's worksheets; its shared strings (a segment list of 65,536 rows holds at most 196,608 texts);
// the cells read from a worksheet (eight columns of 65,536 rows); the characters of a cell (the spreadsheet's).
inline constexpr int kMaxWorksheets = 1024;
inline constexpr qsizetype kMaxSharedStrings = 256 * 1024;
inline constexpr qsizetype kMaxSheetCells = 512 * 1024;
inline constexpr qsizetype kMaxCellTextLength = 32767;

// The entries of an .xlsx package: a workbook of the most worksheets holds a few thousand parts; each
// entry costs its bookkeeping, so a package of hundreds of thousands of tiny entries is refused.
inline constexpr qsizetype kMaxPackageEntries = 32 * 1024;

// The attributes of one element in a part (a workbook's need a few dozen at most), counted before the part is
// parsed, as the parser takes minutes over an element of hundreds of thousands.
inline constexpr int kMaxXmlAttributes = 256;
// The namespace declarations in scope at an element of a part (a workbook's parts declare a dozen or so; a
// prefix declared again on an inner element counts once), and those on the elements open at once, the
// ones declared again among them, counted before the part is parsed: the parser looks every name up among
// all those, and takes minutes over millions of elements under thousands of declarations.
inline constexpr int kMaxXmlNamespaces = 64;
inline constexpr int kMaxXmlNamespacesOpen = 256;

// Legacy .xls workbooks keep to the same limits; what a file declares beyond (its dimensions, the count of its
// shared strings) is never allocated.

// A file of several names is written in place after a copy of its old content went into the journal: one
// larger than this (far beyond any file of the program's) is not copied, and not written.
inline constexpr qint64 kMaxWriteInPlaceBytes = 1024LL * 1024 * 1024;

// The rows and columns of a worksheet (1,048,576 rows, columns A to XFD).
inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetColumns = 16384;

} // namespace qm
