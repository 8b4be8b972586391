#pragma once

#include "supply/fixture_window.h"

#include <QString>

// What the calculators that use the shared fixture table do to it alike when they fill and show it.
namespace qm {

// Writes each row's rated flow at `flowPerEquivalent` L/s per equivalent, clears the quantities, sets
// the coefficients to 1.00 and locks their column; the second half of fillFixtureTable.
void finishFixtureRows(Fixture* table, double flowPerEquivalent);

// Starts the table afresh for `caller` with `rows` (one per table row, each with a UTF-8 name and
// equivalent text), their rated flows at `flowPerEquivalent` L/s per equivalent, no quantities and the
// coefficient column at 1.00 and locked.
template <class Rows>
void fillFixtureTable(Fixture* table, FixtureCaller caller, const Rows& rows, double flowPerEquivalent) {
    static_assert(sizeof(rows) / sizeof(rows[0]) == kFixtureRows, "one fixture per table row");
    table->Text7->setText(QString::number(static_cast<int>(caller)));
    table->Command8_Click();
    for (int i = 0; i < kFixtureRows; ++i) {
        table->Text2[i]->setText(QString::fromUtf8(rows[i].name));
        table->Text3[i]->setText(QString::fromUtf8(rows[i].equivalent));
    }
    finishFixtureRows(table, flowPerEquivalent);
}

// Shows the table as a calculator opens it: nothing to accumulate or return before a sum is made.
void showFixtureTable(Fixture* table);

} // namespace qm
