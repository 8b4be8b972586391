/*
 * Shows the open and save file dialogs and writes the chosen files. chooseFileAndFilter either
 * passes the request to a hook set by setFileDialogHook or builds a SaveDialog from it, using
 * nameFilters to turn the pipe-separated filter string into dialog entries. The write functions
 * run their write callback through writeAskingAboutUnmountedFolder, which writes again after the
 * user agrees to save into a folder whose disk is not mounted. A shared `declined` flag, set by
 * that question or the lock-file question, suppresses the final failure message.
 */
#include "common/file_dialog.h"

#include "common/message_box.h"
#include "saves/disk_gone.h"
#include "saves/text_file.h"
#include "workbooks/spreadsheet.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace qm {

namespace {
// A function-local static, created on first use; while it is empty, the real dialog is shown.
FileDialogHook& hook() {
    static FileDialogHook h;
    return h;
}

// The longest file name the file systems take, in bytes.
constexpr qsizetype kMaxNameBytes = 255;

// The dialog of our own toolkit, saying why it does not take a name to save under that the file
// system would not take (longer than 255 bytes) or that is only blanks, where the toolkit's dialog
// would keep its 保存 button dead and say nothing.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const QString& title, const QString& folder) : QFileDialog(parent, title, folder) {}

    // While the typed name has a problem, the dialog stays open and shows a warning, so the user
    // can type another name.
    void accept() override {
        if (const QString problem = nameProblem(); !problem.isEmpty()) {
            TitledMessageBox(this, problem, QMessageBox::Warning);
            return;
        }
        QFileDialog::accept();
    }

    // Keeps the 保存 button alive for such a name, so that pressing it says why (after the toolkit has
    // set the button, on each change of the name).
    void keepSaveButtonAlive() {
        // If either child is not found, nothing is connected and the button keeps whatever state
        // the toolkit gives it.
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!name || !buttons)
            return;
        // Only ever enables the button, and only when nameProblem reports one, so pressing it
        // reaches accept(), which explains the problem.
        connect(name, &QLineEdit::textChanged, this, [this, buttons] {
            if (QPushButton* save = buttons->button(QDialogButtonBox::Save); save && !nameProblem().isEmpty())
                save->setEnabled(true);
        });
    }

private:
    QString nameProblem() const {
        if (acceptMode() != AcceptSave)
            return {};
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text() : QString();
        // Only the part after the last slash is checked: typing "a/b.txt" checks "b.txt".
        const QString name = typed.mid(typed.lastIndexOf(u'/') + 1);
        // An empty name is left to the toolkit; only a name made wholly of blanks is refused here.
        if (!name.isEmpty() && name.trimmed().isEmpty())
            return QStringLiteral("文件名不能只由空格组成，请输入文件名。");
        // The limit is in bytes of the file-system encoding, not in characters: 100 Chinese
        // characters make 300 bytes when that encoding is UTF-8, and are refused.
        if (QFile::encodeName(name).size() > kMaxNameBytes)
            return QStringLiteral("文件名过长（超过 %1 字节），请输入较短的文件名。").arg(kMaxNameBytes);
        return {};
    }
};
} // namespace

void setFileDialogHook(FileDialogHook h) {
    hook() = std::move(h);
}

QStringList nameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Reads label|pattern pairs: "Text|*.txt|All|*.*" gives "Text (*.txt)" and "All (*.*)". A
    // trailing unpaired part is dropped, a fully empty pair is skipped, and a label that already
    // ends in "(pattern)" is kept as it is.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts.at(i);
        const QString pattern = parts.at(i + 1);
        if (label.isEmpty() && pattern.isEmpty())
            continue;
        // The dialog reads the patterns from the parentheses at the end of each entry.
        const QString suffix = QLatin1Char('(') + pattern + QLatin1Char(')');
        result << (label.endsWith(suffix) ? label : (label.isEmpty() ? suffix : label + QLatin1Char(' ') + suffix));
    }
    return result;
}

QString documentsDir() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when no documents location is known or it is not an existing
    // folder.
    return docs.isEmpty() || !QFileInfo(docs).isDir() ? QDir::homePath() : docs;
}

std::optional<QString> chooseFile(QWidget* parent, const FileDialogRequest& request) {
    const auto chosen = chooseFileAndFilter(parent, request);
    if (!chosen)
        return std::nullopt;
    return chosen->path;
}

std::optional<ChosenFile> chooseFileAndFilter(QWidget* parent, const FileDialogRequest& request) {
    // With a hook set, no dialog is shown; if the hook leaves filterIndex negative, it gets the
    // request's index.
    if (hook()) {
        auto chosen = hook()(request);
        if (chosen && chosen->filterIndex < 0)
            chosen->filterIndex = request.filterIndex;
        return chosen;
    }
    SaveDialog dialog(parent, request.title, request.initialDir.isEmpty() ? documentsDir() : request.initialDir);
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    const bool saving = request.mode == FileDialogRequest::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    if (saving)
        dialog.keepSaveButtonAlive();
    if (!request.places.isEmpty()) {
        // Only the dialog of our own toolkit takes extra places; the desktop's keeps its own list.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QList<QUrl> places = dialog.sidebarUrls();
        for (const QString& folder : request.places) {
            const QUrl url = QUrl::fromLocalFile(folder);
            if (!places.contains(url))
                places << url;
        }
        dialog.setSidebarUrls(places);
    }
    const QStringList filters = nameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // An index out of range selects the first filter.
        dialog.selectNameFilter(filters.value(request.filterIndex, filters.first()));
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // If the selected filter is not among the built entries, the requested index is kept.
    const int filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
    return ChosenFile(dialog.selectedFiles().first(), filterIndex >= 0 ? filterIndex : request.filterIndex);
}

namespace {
// Says that the chosen file was not saved, and why.
void reportUnsaved(QWidget* parent, const QString& path, const QString& reason) {
    TitledMessageBox(parent,
                     QStringLiteral("文件未能保存：") + QDir::toNativeSeparators(path) +
                         (reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason),
                     QMessageBox::Warning);
}

const QString kSavedContent = QStringLiteral("本次保存的内容");
} // namespace

LockFileQuestion askAboutLockFile(QWidget* parent, const QString& path, const QString& overwritten, bool* declined) {
    *declined = false;
    return [parent, path, overwritten, declined](const LockFileOwner& owner) {
        const QString text = lockFileText(QFileInfo(path).fileName(), owner) +
                             QStringLiteral("\r\n若仍然写入，%1 保存此文件时会覆盖%2。\r\n是否仍要写入？").arg(owner.program, overwritten);
        // No is the default, so pressing Enter does not write over the other program's file.
        const bool write = TitledMessageBox(parent, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                            kProductTitle, QMessageBox::No) == QMessageBox::Yes;
        *declined = !write;
        return write;
    };
}

// Writes once. Only after a failure, and only if the user did not just decline the lock-file
// question, does it ask about a folder that folderShownNotMounted reports; on Yes it calls
// saveIntoFolderAllTheSame and writes again.
bool writeAskingAboutUnmountedFolder(QWidget* parent, const QString& path, bool* declined, const std::function<bool()>& write) {
    if (write())
        return true;
    const QString folder = *declined ? QString() : folderShownNotMounted(path);
    if (folder.isEmpty())
        return false;
    const QString text =
        QStringLiteral("文件夹“%1”所在的 U 盘或网络共享没有挂载（U 盘可能已拔出，或网络共享已断开），这里只是原来挂载它的空文件夹。\r\n"
                       "若还要使用那个 U 盘或网络共享，请选“否”，插回 U 盘或重新连接网络共享后再保存；若已不再使用它，可以仍保存到此文件夹。\r\n"
                       "是否仍要保存到此文件夹？")
            .arg(QDir::toNativeSeparators(folder));
    const bool save = TitledMessageBox(parent, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, kProductTitle,
                                       QMessageBox::No) == QMessageBox::Yes;
    *declined = !save;
    if (!save)
        return false;
    saveIntoFolderAllTheSame(folder);
    return write();
}

bool writeChosenFile(QWidget* parent, const QString& path, const QByteArray& bytes) {
    QString reason;
    bool declined = false;
    const bool written = writeAskingAboutUnmountedFolder(
        parent, path, &declined, [&] { return writeFileWhole(path, bytes, &reason, askAboutLockFile(parent, path, kSavedContent, &declined)); });
    // A declined question has already spoken to the user; any other failure is reported with the
    // write's reason.
    if (!written && !declined)
        reportUnsaved(parent, path, reason);
    return written;
}

bool writeChosenWorkbook(QWidget* parent, const QString& path, const sheet::Worksheet& worksheet,
                         const sheet::SheetLayout& layout) {
    QString reason;
    bool declined = false;
    if (writeAskingAboutUnmountedFolder(parent, path, &declined, [&] {
            // The same flow as writeChosenFile, except that success means SheetError::None.
            return sheet::writeWorkbook(path, worksheet, layout, &reason, askAboutLockFile(parent, path, kSavedContent, &declined)) ==
                   sheet::SheetError::None;
        }))
        return true;
    if (!declined)
        reportUnsaved(parent, path, reason);
    return false;
}

} // namespace qm
