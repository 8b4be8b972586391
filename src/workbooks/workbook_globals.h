#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The globals of a legacy workbook stream (BIFF, the format of .xls files from Excel 2 to Excel 2003):
// its version, its code page, and its sheets with where the records of each start.
namespace qm::biff {

class StreamCipher;

// The versions of the format: Excel 2, 3 and 4 keep one worksheet to a file (BIFF2 to BIFF4); Excel 5
// and 95 (BIFF5) and Excel 97 to 2003 (BIFF8) keep a workbook in a stream of a compound file.
enum class Version { Biff2 = 2, Biff3 = 3, Biff4 = 4, Biff5 = 5, Biff8 = 8 };

// The kinds of substream a BOF record opens.
inline constexpr quint16 kGlobalsSubstream = 0x0005;
inline constexpr quint16 kWorksheetSubstream = 0x0010;

// What a stream's first record, a BOF, says: its version, the kind of substream it opens (0x0005 the
// globals, 0x0006 a VB module, 0x0010 a worksheet, 0x0020 a chart, 0x0040 a macro sheet, 0x0100 an Excel
// 4 workbook), and the version field as it stands. Nothing when the stream does not start with a BOF.
struct StreamStart {
    Version version = Version::Biff8;
    quint16 kind = 0;
    quint16 versionField = 0;
};
std::optional<StreamStart> streamStart(const QByteArray& stream);

// A sheet as the workbook lists it: a worksheet, with the place in the stream where its records start
// or why they cannot be found; or a sheet of another kind, which holds no cells.
struct SheetEntry {
    QString name;
    qsizetype offset = 0;
    QString fault;     // empty when the records were found; else a clause naming the SHEET record
    QString otherKind; // empty for a worksheet; else what the sheet is ("图表")
};

// What the workbook's own records say.
struct Globals {
    Version version = Version::Biff8;
    quint16 versionField = 0; // as the first BOF gives it (0x0600 for Excel 97 to 2003), for the messages
    std::optional<qsizetype> filePass; // the FILEPASS record, where reading stopped: the rest is encrypted
    quint16 codePage = 1252;           // of texts of one byte a character before BIFF8 (936 is GBK)
    // The sheets listed (hidden ones too), in the workbook's order, each worksheet with its records or
    // the reason they are not found; a BIFF2 to BIFF4 file's one worksheet, unnamed, at the start of the
    // stream.
    std::vector<SheetEntry> sheets;
    std::optional<qsizetype> sharedStrings; // where the shared-strings table starts (BIFF8)
};

// Reads the records a workbook stream opens with: the globals of a BIFF5 or BIFF8 workbook, or the
// records of a BIFF2 to BIFF4 worksheet, finding each sheet's records as the spreadsheet programs find
// them. Reading stops at a FILEPASS record unless `cipher` decrypts the records after it. Nothing when
// the records are damaged, `fault` then saying why in a sentence that names the record and where.
std::optional<Globals> readGlobals(const QByteArray& stream, QString* fault, const StreamCipher* cipher = nullptr);

} // namespace qm::biff
