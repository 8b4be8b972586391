#include "shell/unfinished_saves.h"

#include "common/message_box.h"
#include "files/file_replacement.h"
#include "files/save_leftovers.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>

namespace qm {

void finishUnfinishedSavesAtStart() {
    // A save says so in the middle of its work: the message waits until the save is over.
    setSaveNoticeHandler([](const QString& text) {
        QMetaObject::invokeMethod(
            qApp, [text] { TitledMessageBox(QApplication::activeWindow(), text, QMessageBox::Warning); }, Qt::QueuedConnection);
    });
    finishUnfinishedSaves(saveLibraryFolderBases());
}

} // namespace qm
