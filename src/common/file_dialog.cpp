#include "common/file_dialog.h"

#include "common/message_box.h"
#include "files/spreadsheet.h"
#include "files/text_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace qm {

namespace {
FileDialogHook& hook() {
    static FileDialogHook h;
    return h;
}
} // namespace

void setFileDialogHook(FileDialogHook h) {
    hook() = std::move(h);
}

QStringList nameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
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
    return docs.isEmpty() || !QFileInfo(docs).isDir() ? QDir::homePath() : docs;
}

std::optional<QString> chooseFile(QWidget* parent, const FileDialogRequest& request) {
    const auto chosen = chooseFileAndFilter(parent, request);
    if (!chosen)
        return std::nullopt;
    return chosen->path;
}

std::optional<ChosenFile> chooseFileAndFilter(QWidget* parent, const FileDialogRequest& request) {
    if (hook()) {
        auto chosen = hook()(request);
        if (chosen && chosen->filterIndex < 0)
            chosen->filterIndex = request.filterIndex;
        return chosen;
    }
    QFileDialog dialog(parent, request.title, request.initialDir.isEmpty() ? documentsDir() : request.initialDir);
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    const bool saving = request.mode == FileDialogRequest::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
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
        dialog.selectNameFilter(filters.value(request.filterIndex, filters.first()));
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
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
        const bool write = TitledMessageBox(parent, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                            kProductTitle, QMessageBox::No) == QMessageBox::Yes;
        *declined = !write;
        return write;
    };
}

bool writeChosenFile(QWidget* parent, const QString& path, const QByteArray& bytes) {
    QString reason;
    bool declined = false;
    const bool written = writeFileWhole(path, bytes, &reason, askAboutLockFile(parent, path, kSavedContent, &declined));
    if (!written && !declined)
        reportUnsaved(parent, path, reason);
    return written;
}

bool writeChosenWorkbook(QWidget* parent, const QString& path, const sheet::Worksheet& worksheet,
                         const sheet::SheetLayout& layout) {
    QString reason;
    bool declined = false;
    const sheet::SheetError error =
        sheet::writeWorkbook(path, worksheet, layout, &reason, askAboutLockFile(parent, path, kSavedContent, &declined));
    if (error == sheet::SheetError::None)
        return true;
    if (!declined)
        reportUnsaved(parent, path, reason);
    return false;
}

} // namespace qm
