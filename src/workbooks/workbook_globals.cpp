#include "workbooks/workbook_globals.h"

#include "saves/file_limits.h"
#include "workbooks/record_stream.h"
#include "workbooks/refusals.h"

#include <QtEndian>

#include <map>
#include <utility>

namespace qm::biff {

std::optional<StreamStart> streamStart(const QByteArray& stream) {
    RecordStream r(stream);
    if (r.seek(0) != RecordStream::Step::Record || !isBof(r.type()))
        return std::nullopt;
    const std::optional<quint16> version = r.u16();
    const std::optional<quint16> kind = r.u16();
    if (!version || !kind)
        return std::nullopt;
    switch (r.type()) {
    case Bof2: return StreamStart{Version::Biff2, *kind, *version};
    case Bof3: return StreamStart{Version::Biff3, *kind, *version};
    case Bof4: return StreamStart{Version::Biff4, *kind, *version};
    default: break;
    }
    // The record number says BIFF5 or BIFF8; the version field tells them apart (0x0600 is BIFF8, a BIFF5
    // writer gives 0x0500 or another value below it, as LibreOffice reads them).
    return StreamStart{*version >= 0x0600 ? Version::Biff8 : Version::Biff5, *kind, *version};
}

namespace {

constexpr quint16 kChartSubstream = 0x0020;
constexpr quint16 kModuleSubstream = 0x0006;

// Whether a sheet whose substream's BOF gives this kind holds cells read as a worksheet's: all but a
// chart, a VB module and the globals, as LibreOffice reads them (a macro sheet, a kind it does not know).
bool holdsCells(quint16 kind) {
    return kind != kChartSubstream && kind != kModuleSubstream && kind != kGlobalsSubstream;
}

// The kind of substream that the BOF at `offset` opens; nothing where no BOF stands there.
std::optional<quint16> substreamAt(const QByteArray& stream, qsizetype offset, const StreamCipher* cipher) {
    RecordStream at(stream, cipher);
    if (at.seek(offset) != RecordStream::Step::Record || at.type() != Bof || !at.skip(2))
        return std::nullopt;
    return at.u16();
}

// What a sheet that holds no cells is, for the messages: a chart or a VB module.
QString kindWithoutCells(quint16 substream) {
    return substream == kModuleSubstream ? QStringLiteral("VB 模块") : QStringLiteral("图表");
}

// The substreams after the globals, each a BOF at the top level (those inside them, a chart's, left
// out) with the kind of substream it opens, in the order they come.
std::vector<std::pair<qsizetype, quint16>> substreams(const QByteArray& stream, qsizetype from, const StreamCipher* cipher) {
    std::vector<std::pair<qsizetype, quint16>> found;
    RecordStream r(stream, cipher);
    int depth = 0;
    for (RecordStream::Step step = r.seek(from); step == RecordStream::Step::Record; step = r.next()) {
        if (isBof(r.type())) {
            if (depth++ == 0) {
                r.skip(2);
                found.emplace_back(r.offset(), r.u16().value_or(0));
            }
        } else if (r.type() == Eof && depth > 0) {
            --depth;
        }
    }
    return found;
}

} // namespace

std::optional<Globals> readGlobals(const QByteArray& stream, QString* fault, const StreamCipher* cipher) {
    const std::optional<StreamStart> start = streamStart(stream);
    if (!start) {
        const quint16 first = stream.size() >= 4 ? qFromLittleEndian<quint16>(stream.constData()) : 0;
        if (stream.size() >= 4 && isBof(first))
            *fault = RecordStream(stream).seek(0) == RecordStream::Step::Cut
                         ? cutRecord(stream, 0)
                         : damagedWorkbook(recordAt(first, 0) + QStringLiteral("过短，没有版本和子数据流的类型"));
        else
            *fault = damagedWorkbook(QStringLiteral("工作簿数据流不以 BOF 记录开头，开头是%1")
                                         .arg(stream.size() >= 4 ? recordAt(first, 0) : QStringLiteral("不足一个记录头的字节")));
        return std::nullopt;
    }
    Globals globals;
    globals.version = start->version;
    globals.versionField = start->versionField;
    const bool oneSheet = start->version <= Version::Biff4;
    if (oneSheet)
        globals.sheets.push_back({QString(), 0, {}, {}});
    // A listed sheet: where its records start, whether it is a worksheet, its name as stored, and where
    // its SHEET record stands.
    struct Listed {
        std::optional<quint32> offset; // none where the record is too short to give it
        quint8 kind;
        QByteArray narrowName;
        QString name;
        qsizetype record;
    };
    std::vector<Listed> listed;
    RecordStream r(stream, cipher);
    r.seek(0); // the BOF read above
    RecordStream::Step step = r.next();
    for (; step == RecordStream::Step::Record && r.type() != Eof && !isBof(r.type()); step = r.next()) {
        switch (r.type()) {
        case FilePass:
            if (cipher)
                break;
            globals.filePass = r.offset();
            return globals;
        case CodePage:
            if (const std::optional<quint16> page = r.u16())
                globals.codePage = *page;
            break;
        case Sst:
            if (!globals.sharedStrings)
                globals.sharedStrings = r.offset();
            break;
        case BoundSheet: {
            if (oneSheet)
                break;
            if (listed.size() == std::size_t(kMaxWorksheets))
                return refuse(fault, sheet::detail::tooManyWorksheets());
            // Where its BOF is, its visibility and kind, its name: a count of characters in a byte, then
            // the characters (BIFF8: after their option flags, read as the spreadsheet programs read them).
            // A record cut short gives what it holds, as LibreOffice reads it: its name as far as it goes,
            // a kind it does not hold 0, and where its sheet starts only where it holds those four bytes.
            Listed sheet{};
            sheet.record = r.offset();
            sheet.offset = r.u32();
            r.skip(1); // visibility
            sheet.kind = r.u8().value_or(0);
            const quint8 length = r.u8().value_or(0);
            if (globals.version == Version::Biff5 && r.holdsExcel97Text(length))
                return refuse(fault, excel97TextInBiff5(globals.versionField, BoundSheet, r.offset(), QStringLiteral("工作表的名称")));
            if (globals.version == Version::Biff8)
                r.unicodeText(length, &sheet.name);
            else
                sheet.narrowName = r.bytesUpTo(length);
            listed.push_back(std::move(sheet));
            break;
        }
        default:
            break;
        }
    }
    if (step == RecordStream::Step::Cut)
        return refuse(fault, cutRecord(stream, r.offset()));
    // Where the globals end: no sheet's records start before.
    const qsizetype globalsEnd = step == RecordStream::Step::Record ? r.offset() : stream.size();
    // A sheet's records are where its SHEET record says, at a BOF that no other SHEET record gives too
    // (of two, neither can be told to be right); else, as the spreadsheet programs take them, the
    // substream of its place in their order, where there are as many substreams as SHEET records. What a
    // sheet is, its substream's BOF says, whatever kind its SHEET record gives.
    std::map<quint32, int> claims;
    for (const Listed& sheet : listed)
        if (sheet.offset)
            ++claims[*sheet.offset];
    std::optional<std::vector<std::pair<qsizetype, quint16>>> inOrder;
    auto pairedInOrder = [&]() -> const std::vector<std::pair<qsizetype, quint16>>& {
        if (!inOrder)
            inOrder = substreams(stream, globalsEnd, cipher);
        return *inOrder;
    };
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const Listed& sheet = listed[i];
        SheetEntry entry{globals.version == Version::Biff8 ? sheet.name : codePageText(sheet.narrowName, globals.codePage),
                         qsizetype(sheet.offset.value_or(0)), {}, {}};
        if (!sheet.offset) {
            // LibreOffice shows such a sheet without cells: none of another is read in its place.
            entry.fault = recordAt(BoundSheet, sheet.record) + QStringLiteral("过短，没有给出其工作表的开头");
            globals.sheets.push_back(std::move(entry));
            continue;
        }
        const quint32 offset = *sheet.offset;
        const std::optional<quint16> there = claims[offset] == 1 && qsizetype(offset) >= globalsEnd
                                                 ? substreamAt(stream, entry.offset, cipher)
                                                 : std::nullopt;
        // A BOF there (but the globals' own kind, which opens no sheet) says what the sheet is.
        if (there && *there != kGlobalsSubstream) {
            if (!holdsCells(*there))
                entry.otherKind = kindWithoutCells(*there);
            globals.sheets.push_back(std::move(entry));
            continue;
        }
        const std::pair<qsizetype, quint16>* paired = pairedInOrder().size() == listed.size() ? &(*inOrder)[i] : nullptr;
        if (paired && holdsCells(paired->second)) {
            entry.offset = paired->first;
        } else if (sheet.kind == 2 || sheet.kind == 6) {
            // Listed as a chart or a module, its records not found or none of cells.
            const quint16 listedKind = sheet.kind == 2 ? kChartSubstream : kModuleSubstream;
            entry.otherKind = kindWithoutCells(paired && !holdsCells(paired->second) && paired->second != kGlobalsSubstream
                                                   ? paired->second
                                                   : listedKind);
        } else {
            const QString where = recordAt(BoundSheet, sheet.record) + QStringLiteral("所指的第 %1 字节处").arg(offset) +
                                  (claims[offset] > 1 ? QStringLiteral("也是另一个 SHEET 记录所指之处")
                                                      : QStringLiteral("不是工作表的开头"));
            if (!paired)
                entry.fault = where + QStringLiteral("，而工作簿的 %1 个 SHEET 记录与其后的 %2 个子数据流无法一一对应")
                                          .arg(listed.size()).arg(inOrder->size());
            else
                entry.fault = where + QStringLiteral("，按顺序与之对应的第 %1 字节处的子数据流也不是工作表").arg(paired->first);
        }
        globals.sheets.push_back(std::move(entry));
    }
    return globals;
}

} // namespace qm::biff
