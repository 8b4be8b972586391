#pragma once

#include <QChar>
#include <QFlags>
#include <QString>
#include <QStringView>

class QLineEdit;
class QWidget;

namespace qm {

// The behaviours a text box can have; a window states them once per box: behave(Text1, SelectAllText | NumericKeyFilter).
// A key filter also filters the text an input method commits and the text pasted (Ctrl+V, Shift+Insert,
// the context menu, the middle button) or dropped in, after reading its full-width digits, "．", "。"
// and "－" as the keys "0" to "9", "." and "-"; a paste is one step the box can undo.
//
// Every box and drop-down list the program names holds a number or a size (named() in controls.h
// makes it so), unless its window says it takes text (takesText): it is no target for an input
// method's compositions. It tells the input method that it takes none (Qt::ImEnabled false: fcitx5
// and ibus then pass every key on as a key, while Qt::WA_InputMethodEnabled and the hints
// Qt::ImhDigitsOnly, ImhPreferNumbers, ImhFormattedNumbersOnly and ImhNoPredictiveText change nothing
// in them), so digits, ".", "-", letters, Tab, Return and Esc do what they do without an input method
// and no hidden composition eats them. What an input method sends it all the same is read as typed
// keys: a pre-edit is not shown (it would take the selected text away) and a commit gives its
// characters as keys, full-width forms as their ASCII keys, through the box's key filter; so do a key
// press carrying a full-width digit, point or minus, and text pasted or dropped in.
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

// A box or list that holds a number: no target for compositions (see above); the program's factories
// call it for every box and list they make.
void holdsNumber(QWidget* input);
// A box or list that takes text, Chinese included: compositions show in it as in any text box (and
// are no longer filtered as keys: a box with a key filter holds a number and stays one that does).
void takesText(QWidget* input);

// Whether a typed character passes the key filter of `behaviours` (a box without a filter takes all).
bool keyPasses(BoxBehaviours behaviours, QChar typed);

// The keys `text` stands for that pass `keyFilter`, as typing it would give them: full-width digits,
// points and minus as their ASCII keys ("１２。５" gives "12.5"), characters the filter refuses, controls
// and characters beyond 16 bits left out.
QString keysPassing(QStringView text, BoxBehaviours keyFilter = {});

} // namespace qm
