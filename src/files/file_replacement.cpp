#include "files/file_replacement.h"
#include "files/file_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// A symbolic link is replaced through: the file it finally points to is the one the user means.
QString resolved(const QString& target) {
    const QFileInfo info(target);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical; // a link to nothing yet: its target
}

bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

// The permissions of a new file, as the user's file-creation mask leaves them.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

FileReplacement::FileReplacement(const QString& target) : target_(resolved(target)) {}

FileReplacement::~FileReplacement() {
    if (!temp_.isEmpty())
        ::unlink(QFile::encodeName(temp_).constData());
}

bool FileReplacement::open(QString* error, bool* readOnly) {
    if (readOnly)
        *readOnly = false;
    if (!isSaveTarget(target_, error))
        return false;
    if (isReadOnlyFile(target_)) {
        if (readOnly)
            *readOnly = true;
        return fail(error, QStringLiteral("文件为只读。"));
    }
    const QFileInfo info(target_);
    // The temporary name is the target's with a dot before and a unique ending after it, or a short one
    // where that would pass the longest name the file system takes.
    QString tempName = QStringLiteral(".%1.XXXXXX").arg(info.fileName());
    if (QFile::encodeName(tempName).size() > NAME_MAX)
        tempName = QStringLiteral(".quillmere-save.XXXXXX");
    QByteArray name = QFile::encodeName(info.dir().filePath(tempName));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, systemErrorText(errno));
    ::close(fd);
    temp_ = QFile::decodeName(name);
    return true;
}

QString FileReplacement::path() const {
    return temp_;
}

bool FileReplacement::write(const QByteArray& bytes, QString* error) {
    if (temp_.isEmpty())
        return fail(error, QStringLiteral("文件未能创建。"));
    const int fd = ::open(QFile::encodeName(temp_).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return fail(error, systemErrorText(errno));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int cause = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return fail(error, systemErrorText(cause));
        }
        done += n;
    }
    if (::close(fd) != 0)
        return fail(error, systemErrorText(errno));
    return true;
}

bool FileReplacement::commit(QString* error) {
    if (temp_.isEmpty())
        return fail(error, QStringLiteral("文件未能创建。"));
    const QByteArray written = QFile::encodeName(temp_);
    const QByteArray target = QFile::encodeName(target_);
    struct stat old {};
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 0777) : newFileMode();
    // Written to the disk before it takes the old file's place; on failure the destructor removes it.
    const int fd = ::open(written.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(error, systemErrorText(errno));
    const bool finished = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int cause = errno;
    if (::close(fd) != 0 || !finished)
        return fail(error, systemErrorText(finished ? errno : cause));
    if (std::rename(written.constData(), target.constData()) != 0)
        return fail(error, systemErrorText(errno));
    temp_.clear();
    return true;
}

} // namespace qm
