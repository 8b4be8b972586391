#pragma once

class QApplication;
class QLineEdit;

namespace qm {

// Sets up what every window of the program shares before the first one opens: the one interface
// face, the frame captions, Qt's own texts (standard buttons, file dialogs) in Chinese, and boxes
// that show what the program writes into them from its first character.
void prepareApplication(QApplication& app);

// Shows a box's text from its first character whenever the program (not the user) writes it.
void keepFirstCharacterInView(QLineEdit* box);

} // namespace qm
