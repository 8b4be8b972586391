/*
 * Turns what stopped a save (a file's status, or an errno from making a name) into the Chinese
 * text the user sees. Folder paths are shown with native separators.
 */
#include "saves/save_reasons.h"

#include "saves/disk_gone.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace qm {

QString notRegularFileText(const struct stat& status) {
    if (S_ISREG(status.st_mode))
        return {};
    // A folder gets the system's own text for EISDIR. Every other kind that is not a regular file
    // (a link, pipe, socket or device) gets one fixed text.
    return S_ISDIR(status.st_mode) ? systemErrorText(EISDIR) : QStringLiteral("不是普通文件。");
}

QString folderRefusal(int errnum, const QString& folder) {
    const QString named = QDir::toNativeSeparators(folder);
    switch (errnum) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有在文件夹“%1”中新建或替换文件的权限。").arg(named);
    case EROFS:
        return QStringLiteral("文件夹“%1”所在的磁盘为只读。").arg(named);
    default:
        return QStringLiteral("不能在文件夹“%1”中新建文件：%2").arg(named, systemErrorText(errnum));
    }
}

bool nameMayBeRefused(int errnum) {
    return errnum == EPERM || errnum == EACCES || errnum == ENOENT || errnum == EINVAL || errnum == EILSEQ;
}

QString nameRefusal(const QByteArray& name, const QString& folder) {
    const QString shown = QFile::decodeName(name);
    // Each character once, in the order they come.
    QString characters;
    // For example, the name "a:b?:c" yields “:”“?”: each of FAT's forbidden characters is quoted
    // once, and an empty result falls through to the general refusal.
    for (const QChar c : shown)
        if (QStringLiteral("\"*:<>?\\|").contains(c) && !characters.contains(c))
            characters += QStringLiteral("“%1”").arg(c);
    if (!characters.isEmpty())
        return QStringLiteral("文件夹“%1”所在的文件系统不接受文件名“%2”：字符%3不能用在这种文件系统（如 U 盘常用的 FAT、exFAT）"
                              "的文件名中，请换一个文件名。")
            .arg(QDir::toNativeSeparators(folder), shown, characters);
    return QStringLiteral("文件夹“%1”所在的文件系统不接受文件名“%2”，请换一个文件名（有的文件系统只接受英文字母、数字等少数字符）。")
        .arg(QDir::toNativeSeparators(folder), shown);
}

} // namespace qm
