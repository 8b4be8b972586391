#pragma once

class QApplication;
class QComboBox;
class QLineEdit;

namespace qm {

// Sets up what every window of the program shares before the first one opens: the one interface
// face, the frame captions, Qt's own texts (standard buttons, file dialogs) in Chinese, boxes that
// show what the program writes into them from its first character, drop-downs that show their
// items whole, and numbers in files written with a decimal point whatever the user's locale.
void prepareApplication(QApplication& app);

// Shows a box's text from its first character whenever the program (not the user) writes it.
void keepFirstCharacterInView(QLineEdit* box);

// Opens a list's drop-down at least wide enough to show each of its items whole, however narrow the
// list itself is, as long as the list lives.
void fitDropDownToItems(QComboBox* list);

} // namespace qm
