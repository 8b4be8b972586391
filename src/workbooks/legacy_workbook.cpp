#include "workbooks/legacy_workbook.h"

#include "workbooks/compound_file.h"
#include "workbooks/package_layout.h"
#include "workbooks/record_stream.h"
#include "workbooks/refusals.h"
#include "workbooks/workbook_encryption.h"
#include "workbooks/workbook_globals.h"
#include "workbooks/worksheet_records.h"

namespace qm::sheet::detail {

bool isBareWorkbookStream(const QByteArray& bytes) {
    const std::optional<biff::StreamStart> start = biff::streamStart(bytes);
    const auto kind = start ? start->kind : 0; // of those the format has
    return kind == 0x0005 || kind == 0x0006 || kind == 0x0010 || kind == 0x0020 || kind == 0x0040 || kind == 0x0100;
}

SheetError readLegacyWorkbook(const QByteArray& bytes, const QString& fileName, const QString& name,
                              SheetLookup lookup, const CellRange& wanted, Worksheet* out, QString* detail) {
    QString fault;
    QByteArray stream = bytes;
    if (isCompoundFile(bytes)) {
        // An encrypted .xlsx is a compound file that holds the package encrypted, and no workbook stream.
        if (isEncryptedPackage(bytes))
            return failWith(SheetError::PasswordProtected, detail, {});
        if (!isSoundCompoundFile(bytes, &fault, &stream))
            return failWith(SheetError::NotAWorkbook, detail, fault);
    }
    const std::optional<biff::StreamStart> start = biff::streamStart(stream);
    // A file before Excel 5 that is not one worksheet (an Excel 4 workbook, a chart, a macro sheet).
    if (start && start->version <= biff::Version::Biff4 && start->kind != biff::kWorksheetSubstream) {
        const biff::Version v = start->version;
        const char* excel = v == biff::Version::Biff2 ? "2.x" : v == biff::Version::Biff3 ? "3.0" : "4.0";
        return failWith(SheetError::NotAWorkbook, detail,
                        QStringLiteral("工作簿是 Excel %1 的格式（Excel 97 以前的版本），无法读取，"
                                       "请在电子表格程序中另存为 .xlsx 后再导入。").arg(QLatin1String(excel)));
    }
    // The first BOF opens the globals; one that gives a module, a chart or a macro sheet there, the
    // spreadsheet programs pass over (LibreOffice then reads Sheet1), and the globals' records are read.
    const auto opensGlobals = [](quint16 kind) { return kind == 0x0005 || kind == 0x0006 || kind == 0x0020 || kind == 0x0040; };
    if (start && start->version >= biff::Version::Biff5 && !opensGlobals(start->kind))
        return failWith(SheetError::NotAWorkbook, detail,
                        damagedWorkbook(QStringLiteral("工作簿数据流开头的 BOF 记录不是工作簿的，而是子数据流类型 0x%1 的")
                                            .arg(QString::number(start->kind, 16).toUpper().rightJustified(4, u'0'))));
    std::optional<biff::Globals> globals = biff::readGlobals(stream, &fault);
    if (!globals)
        return failWith(SheetError::NotAWorkbook, detail, fault);
    // Every record after the password's is encrypted: read, decrypted as it is read, where the password
    // is the default one.
    std::optional<biff::StreamCipher> cipher;
    if (globals->filePass) {
        QString damage;
        cipher = biff::StreamCipher::withDefaultPassword(stream, *globals->filePass, globals->version == biff::Version::Biff8,
                                                         &damage);
        if (!damage.isEmpty())
            return failWith(SheetError::NotAWorkbook, detail, damagedWorkbook(biff::recordAt(biff::FilePass, *globals->filePass) + damage));
        if (!cipher)
            return failWith(SheetError::PasswordProtected, detail, {});
        globals = biff::readGlobals(stream, &fault, &*cipher);
        if (!globals)
            return failWith(SheetError::NotAWorkbook, detail, fault);
    }

    // The sheets by name, as in a package, each worksheet's part its index; a file of one worksheet
    // names it after the file.
    PackageLayout layout;
    for (std::size_t i = 0; i < globals->sheets.size(); ++i) {
        const biff::SheetEntry& listed = globals->sheets[i];
        if (!listed.otherKind.isEmpty())
            layout.otherSheets.emplace_back(listed.name, listed.otherKind);
        else
            layout.worksheets.push_back(
                {globals->version <= biff::Version::Biff4 ? fileName : listed.name, QString::number(i), listed.fault});
    }
    SheetError error = SheetError::None;
    const SheetPart* chosen = chooseWorksheet(layout, name, lookup, &error, detail,
                                              QStringLiteral("工作簿的记录中没有列出工作表的 SHEET 记录。"));
    if (!chosen)
        return error;
    Worksheet result{chosen->name, {}};
    if (!biff::readWorksheetCells(stream, *globals, chosen->part.toULongLong(), wanted, &result, &fault,
                                  cipher ? &*cipher : nullptr))
        return failWith(SheetError::NotAWorkbook, detail, fault);
    *out = std::move(result);
    return SheetError::None;
}

} // namespace qm::sheet::detail
