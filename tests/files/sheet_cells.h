/*
 * Helpers shared by the spreadsheet tests. expectCells checks each expected row, column and cell
 * against a sheet's cells. On a mismatch it names the cell by its column letters and row, and
 * describes both the cell it got and the one it expected. num and text build the expected cells,
 * and entries unpacks a package into a map from entry name to content so that tests can compare
 * whole packages.
 */
#pragma once

// Cells as the spreadsheet tests expect them, and a package's entries as they compare them.

#include "files/spreadsheet.h"
#include "files/zip_package.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace sheet_cells {

using qm::sheet::Cell;
using qm::sheet::CellKind;

inline std::string describe(const Cell& c) {
    switch (c.kind) {
    case CellKind::Number:
        // Seventeen significant digits make any two different doubles print differently, so a
        // mismatch in the last bits still shows in the message.
        return "number " + QString::number(c.number, 'g', 17).toStdString();
    case CellKind::Text:
        return "text \"" + c.text.toStdString() + '"';
    // Empty falls through to the return after the switch, which also covers any kind the switch
    // does not name.
    case CellKind::Empty:
        break;
    }
    return "empty";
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

} // namespace sheet_cells
