/*
 * Replaces a file in one step: the target is resolved through a symbolic link when constructed,
 * `open` creates a hidden temporary file beside it, the caller's library writes that file by
 * `path()`, and `commit` gives it the old file's permissions, flushes it to disk and renames it
 * over the target. Until `commit` succeeds, the destructor removes the temporary file and the
 * target stays as it was.
 */
#include "common/file_replacement.h"
#include "common/file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qm {

namespace {

// A symbolic link is replaced through: the file it points to is the one the user means.
QString resolved(const QString& target) {
    const QFileInfo info(target);
    return info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    // The descriptor is closed even when fsync fails; true only when both succeed.
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

} // namespace

FileReplacement::FileReplacement(const QString& target) : target_(resolved(target)) {}

FileReplacement::~FileReplacement() {
    if (temp_)
        QFile::remove(temp_->fileName());
}

bool FileReplacement::open(QString* error, bool* readOnly) {
    const bool locked = isReadOnlyFile(target_);
    if (readOnly)
        *readOnly = locked;
    if (locked) {
        if (error)
            *error = QStringLiteral("%1 is read-only").arg(QDir::toNativeSeparators(target_));
        return false;
    }
    const QFileInfo info(target_);
    // Kept in the target's folder so the rename stays on one file system; for "report.txt" the
    // name looks like ".report.txt.a1B2c3".
    temp_ = std::make_unique<QTemporaryFile>(info.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    // Left on disk when the object is deleted, so that only the destructor or the rename decides
    // its fate.
    temp_->setAutoRemove(false);
    if (!temp_->open()) {
        if (error)
            *error = temp_->errorString();
        temp_.reset();
        return false;
    }
    // Closed so the library can open it by path itself.
    temp_->close();
    return true;
}

QString FileReplacement::path() const {
    return temp_ ? temp_->fileName() : QString();
}

bool FileReplacement::commit(QString* error) {
    if (!temp_)
        return false;
    const QString written = temp_->fileName();
    const QFileInfo old(target_);
    // A new file gets owner read/write, group and others read.
    const QFileDevice::Permissions permissions =
        old.exists() ? old.permissions()
                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // On failure the destructor removes the temporary file.
    if (!QFile::setPermissions(written, permissions) || !syncFile(written)) {
        if (error)
            *error = QStringLiteral("cannot finish writing %1").arg(QDir::toNativeSeparators(written));
        return false;
    }
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target_).constData()) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // After the rename, path() returns empty and a second commit returns false.
    temp_.reset();
    return true;
}

} // namespace qm
