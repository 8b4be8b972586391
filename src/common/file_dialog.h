#pragma once

#include "saves/foreign_locks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace qm {

// What a window asks of the file dialog, in the terms it sets the dialog up with.
struct FileDialogRequest {
    enum Mode { Save, Open };
    Mode mode = Save;
    QString title;
    // Folder the dialog opens in (the user's documents folder when empty).
    QString initialDir;
    // File name proposed in the dialog's name box (none when empty).
    QString fileName;
    // Filter list as label|pattern pairs: "(*.txt)|*.txt|(*.dat)|*.dat" (a trailing "|" is allowed);
    // one entry may list several patterns apart by blanks: "(*.xlsx *.xls)|*.xlsx *.xls".
    QString filter;
    // Entry of the filter list selected at first, counted from 0.
    int filterIndex = 0;
    // Saving over an existing file asks first.
    bool overwritePrompt = true;
    // Folders listed among the dialog's places, beside the usual ones.
    QStringList places;
};

// What the user chose: the path and the entry of the filter list left selected (counted from 0).
struct ChosenFile {
    ChosenFile(QString chosenPath, int chosenFilter = -1) : path(std::move(chosenPath)), filterIndex(chosenFilter) {}
    QString path;
    // -1 when the dialog did not say: the request's filterIndex then holds.
    int filterIndex = -1;
};

// Shows the file dialog; the chosen path, or nothing when the user cancels. No default extension is
// added: a name typed without one is used as typed.
std::optional<QString> chooseFile(QWidget* parent, const FileDialogRequest& request);
// The same, with the filter entry the user left selected.
std::optional<ChosenFile> chooseFileAndFilter(QWidget* parent, const FileDialogRequest& request);

// The filter list as the dialog's name filters ("(*.txt)|*.txt" gives "(*.txt)"; "文本|*.txt" gives "文本 (*.txt)").
QStringList nameFilters(const QString& filter);

// The user's documents folder, where the dialogs open unless a window names another folder; the home
// folder when there is none.
QString documentsDir();

// Tests stand in for the user: while set, the hook receives each request and returns the chosen path,
// optionally with the filter entry left selected (nothing for a cancel), instead of a dialog being shown.
using FileDialogHook = std::function<std::optional<ChosenFile>(const FileDialogRequest&)>;
void setFileDialogHook(FileDialogHook hook);

// The question a save puts when the file at `path` is open in another program that keeps a lock file:
// who has it open, from which machine and since when, that the other program puts its own copy back
// over what is written here (`overwritten`, "本次写入的行") when it saves, and whether to write all the
// same, 否 the default. An answer of 否 sets `declined`, so that the caller says nothing more.
LockFileQuestion askAboutLockFile(QWidget* parent, const QString& path, const QString& overwritten, bool* declined);

// Runs `write` (true where it wrote). Where it was refused because the folder of `path` is the empty folder a USB
// stick or share was mounted on (the journal shows it not mounted now), asks whether to save into that folder all
// the same, as a user who no longer uses that stick would, 否 the default, saying what to do otherwise: 是 lets saves
// into the folder through and runs `write` once more; 否 sets `declined`, so that the caller says nothing more.
bool writeAskingAboutUnmountedFolder(QWidget* parent, const QString& path, bool* declined, const std::function<bool()>& write);

// Writes a file the user chose, whole or not at all. A read-only file, a pipe or a device is left
// untouched; a file open in another program is written only when the user answers so. On failure a
// message box (title "Quillmere") names the file and says in Chinese what went wrong, and false is
// returned.
bool writeChosenFile(QWidget* parent, const QString& path, const QByteArray& bytes);

namespace sheet {
struct Worksheet;
struct SheetLayout;
} // namespace sheet

// The same for a workbook of one worksheet, written as .xlsx by the spreadsheet module.
bool writeChosenWorkbook(QWidget* parent, const QString& path, const sheet::Worksheet& worksheet,
                         const sheet::SheetLayout& layout);

} // namespace qm
