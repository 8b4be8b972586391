#pragma once

// Cells as the spreadsheet tests expect them, and a package's entries as they compare them.

#include "support/file_bytes.h"
#include "workbooks/spreadsheet.h"
#include "workbooks/zip_package.h"

#include <gtest/gtest.h>

#include <QByteArrayView>
#include <QtEndian>

#include <map>
#include <string>
#include <vector>

namespace sheet_cells {

using qm::sheet::Cell;
using qm::sheet::CellKind;

inline std::string describe(const Cell& c) {
    switch (c.kind) {
    case CellKind::Number:
        return "number " + QString::number(c.number, 'g', 17).toStdString();
    case CellKind::Text:
        return "text \"" + c.text.toStdString() + '"';
    case CellKind::Empty:
        break;
    }
    return "empty";
}

// A sheet named Sheet1 holding one text in A1, and whether the workbook at `path` holds that text there.
inline qm::sheet::Worksheet oneCell(const QString& text) {
    qm::sheet::Worksheet sheet{QStringLiteral("Sheet1"), {}};
    sheet.cells.set(1, 1, Cell::textCell(text));
    return sheet;
}

inline bool holdsText(const QString& path, const QString& text) {
    qm::sheet::Worksheet back;
    return qm::sheet::readWorksheet(path, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, &back) ==
               qm::sheet::SheetError::None &&
           back.cells.at(1, 1) == Cell::textCell(text);
}

struct Expected {
    int row;
    int column;
    Cell cell;
};

inline void expectCells(const qm::sheet::Cells& cells, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        const Cell& got = cells.at(e.row, e.column);
        EXPECT_TRUE(got == e.cell) << qm::sheet::columnName(e.column).toStdString() << e.row << ": got "
                                   << describe(got) << ", expected " << describe(e.cell);
    }
}

inline Cell num(double v) {
    return Cell::numberCell(v);
}
inline Cell text(const char* t) {
    return Cell::textCell(QString::fromUtf8(t));
}

// The entries of a package with their uncompressed contents.
inline std::map<QString, QByteArray> entries(const QString& path) {
    std::map<QString, QByteArray> out;
    const qm::zip::PackageReader package(bytesOf(path));
    EXPECT_TRUE(package.isOpen()) << path.toStdString();
    for (const QString& name : package.entries())
        out[name] = package.read(name).value_or(QByteArray("<unreadable>"));
    return out;
}

// An entry of a package as it is stored: all that a copy keeps of it, byte for byte. Left out are
// where it stands, the versions needed to read it, its data descriptor, and the zip64 blocks of its
// extra fields, which tell its sizes again.
struct StoredEntry {
    quint16 madeBy = 0, flags = 0, method = 0, time = 0, date = 0, internal = 0;
    quint32 crc = 0, external = 0;
    quint64 compressedSize = 0, size = 0;
    QByteArray centralExtra, localExtra, comment, data;
    bool operator==(const StoredEntry&) const = default;
};

// An extra field without its zip64 blocks; the sizes and offset those give, where the record has none
// of its own (0xFFFFFFFF), in the order the format gives them.
inline QByteArray withoutZip64(const QByteArray& extra, std::vector<quint64>* zip64 = nullptr) {
    QByteArray kept;
    qsizetype at = 0;
    while (at + 4 <= extra.size()) {
        const quint16 id = qFromLittleEndian<quint16>(extra.constData() + at);
        const qsizetype size = qFromLittleEndian<quint16>(extra.constData() + at + 2);
        if (at + 4 + size > extra.size())
            break;
        if (id != 0x0001)
            kept += extra.mid(at, 4 + size);
        else if (zip64)
            for (qsizetype i = 0; i + 8 <= size; i += 8)
                zip64->push_back(qFromLittleEndian<quint64>(extra.constData() + at + 4 + i));
        at += 4 + size;
    }
    return kept + extra.mid(at);
}

// The entries of a package as stored, read from its central directory and local headers.
inline std::map<QString, StoredEntry> storedEntries(const QString& path) {
    const QByteArray bytes = bytesOf(path);
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    std::map<QString, StoredEntry> out;
    const qsizetype end = bytes.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    EXPECT_GE(end, 0) << path.toStdString();
    if (end < 0)
        return out;
    quint64 count = u16(end + 10);
    qsizetype at = u32(end + 16);
    // A locator before the end record points at the zip64 end record, whose count and place then count.
    if (end >= 20 && u32(end - 20) == 0x07064B50) {
        const qsizetype zip64 = qsizetype(qFromLittleEndian<quint64>(bytes.constData() + end - 12));
        count = qFromLittleEndian<quint64>(bytes.constData() + zip64 + 32);
        at = qsizetype(qFromLittleEndian<quint64>(bytes.constData() + zip64 + 48));
    }
    for (quint64 i = 0; i < count && at + 46 <= bytes.size() && u32(at) == 0x02014B50; ++i) {
        StoredEntry e;
        e.madeBy = u16(at + 4);
        e.flags = u16(at + 8) & ~0x0008;
        e.method = u16(at + 10);
        e.time = u16(at + 12);
        e.date = u16(at + 14);
        e.crc = u32(at + 16);
        e.compressedSize = u32(at + 20);
        e.size = u32(at + 24);
        const qsizetype nameSize = u16(at + 28), extraSize = u16(at + 30), commentSize = u16(at + 32);
        e.internal = u16(at + 36);
        e.external = u32(at + 38);
        quint64 local = u32(at + 42);
        const QString name = QString::fromUtf8(bytes.mid(at + 46, nameSize));
        std::vector<quint64> zip64;
        e.centralExtra = withoutZip64(bytes.mid(at + 46 + nameSize, extraSize), &zip64);
        e.comment = bytes.mid(at + 46 + nameSize + extraSize, commentSize);
        std::size_t next = 0;
        for (quint64* field : {&e.size, &e.compressedSize, &local})
            if (*field == 0xFFFFFFFF && next < zip64.size())
                *field = zip64[next++];
        const qsizetype header = qsizetype(local);
        const qsizetype localName = u16(header + 26), localExtra = u16(header + 28);
        e.localExtra = withoutZip64(bytes.mid(header + 30 + localName, localExtra));
        e.data = bytes.mid(header + 30 + localName + localExtra, qsizetype(e.compressedSize));
        out[name] = e;
        at += 46 + nameSize + extraSize + commentSize;
    }
    EXPECT_EQ(out.size(), std::size_t(count)) << path.toStdString();
    return out;
}

} // namespace sheet_cells
