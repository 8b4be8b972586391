/*
 * Holds the steps that calculators share when filling the fixture table: each row's rated flow,
 * reset quantities and coefficients, a locked coefficient column, and result buttons disabled on
 * show.
 */
#include "supply/fixture_table_fill.h"

#include "common/number_format.h"

namespace qm {

void finishFixtureRows(Fixture* table, double flowPerEquivalent) {
    for (int i = 0; i < kFixtureRows; ++i)
        table->Text4[i]->setText(Format(Val(table->Text3[i]->text()) * flowPerEquivalent, u"0.00"));
    table->Command2_Click();
    for (QLineEdit* coefficient : table->Text6)
        coefficient->setEnabled(false);
}

void showFixtureTable(Fixture* table) {
    table->Show();
    table->Command3->setEnabled(false);
    table->Command5->setEnabled(false);
    table->Command6->setEnabled(false);
}

} // namespace qm
