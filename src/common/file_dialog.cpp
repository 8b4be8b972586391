#include "common/file_dialog.h"

#include "common/message_box.h"
#include "common/text_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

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
    return docs.isEmpty() ? QDir::homePath() : docs;
}

std::optional<QString> chooseFile(QWidget* parent, const FileDialogRequest& request) {
    if (hook())
        return hook()(request);
    QFileDialog dialog(parent, request.title, request.initialDir.isEmpty() ? documentsDir() : request.initialDir);
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    const bool saving = request.mode == FileDialogRequest::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    const QStringList filters = nameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(request.filterIndex, filters.first()));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

bool isReadOnlyFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    // The owner's write bit is checked as well, since an administrator may write any file.
    return !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
}

bool writeChosenFile(QWidget* parent, const QString& path, const QByteArray& bytes) {
    QString reason;
    bool written = false;
    if (isReadOnlyFile(path))
        reason = QStringLiteral("文件为只读。");
    else
        written = writeFileWhole(path, bytes, &reason);
    if (written)
        return true;
    TitledMessageBox(parent,
                     QStringLiteral("文件未能保存：") + QDir::toNativeSeparators(path) +
                         (reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason),
                     QMessageBox::Warning);
    return false;
}

} // namespace qm
