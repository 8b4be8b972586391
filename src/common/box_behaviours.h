#pragma once

#include <QChar>
#include <QFlags>

class QLineEdit;

namespace qm {

// The behaviours a text box can have; a window states them once per box: behave(Text1, SelectAllText | NumericKeyFilter).
// A key filter also filters the text an input method commits, after reading its full-width digits,
// "．", "。" and "－" as the keys "0" to "9", "." and "-"; pasted text is not filtered.
enum BoxBehaviour {
    SelectAllText = 0x01,          // selects its whole text when it gets the focus
    NumericKeyFilter = 0x02,       // typed keys: Backspace, "." and "0" to "9" only
    DigitKeyFilter = 0x04,         // typed keys: Backspace and "0" to "9" only
    SignedNumericKeyFilter = 0x08, // typed keys: Backspace, "-", "." and "0" to "9" only
    ClearOnDoubleClick = 0x10,     // a double click empties the box
    EmptyToZero = 0x20,            // an empty box becomes "0" when it loses the focus
};
Q_DECLARE_FLAGS(BoxBehaviours, BoxBehaviour)
Q_DECLARE_OPERATORS_FOR_FLAGS(BoxBehaviours)

void behave(QLineEdit* box, BoxBehaviours behaviours);

// Whether a typed character passes the key filter of `behaviours` (a box without a filter takes all).
bool keyPasses(BoxBehaviours behaviours, QChar typed);

} // namespace qm
