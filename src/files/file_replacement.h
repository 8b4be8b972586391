#pragma once

#include <QByteArray>
#include <QString>

struct stat;

namespace qm {

// A file that replaces its target only once complete: it is written as a temporary file beside the
// target (a unique name in the same folder), by a library through `path` or by `write`, and `commit`
// puts it in place. Without a commit the temporary file is removed and the target stays as it was. A
// symbolic link is written through to the file it points to. The target keeps its owner and group (as
// far as the system lets this user give them: the group at least where the user belongs to it), its
// permissions and its links: a file of more than one name is written in place, so that every name sees
// the new content. Every `error` is in Chinese.
class FileReplacement {
public:
    explicit FileReplacement(const QString& target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file. Fails, before anything is opened, when the target exists and is no
    // regular file (a pipe, a device, a folder) or its owner may not write it (it is then read-only:
    // `readOnly` says so); fails too when the folder takes no new file.
    bool open(QString* error, bool* readOnly = nullptr);
    // The path to write.
    QString path() const;
    // Writes the whole temporary file.
    bool write(const QByteArray& bytes, QString* error);
    // Puts the written file in place. It takes the owner, group and permissions of the file it replaces
    // and is moved into its place in one step; a new file has the usual permissions (readable by all,
    // writable by those the user's file-creation mask allows). A target with other names (hard links)
    // is instead overwritten with the written content, a copy of its old content kept beside it until
    // that has succeeded and put back when it fails.
    bool commit(QString* error);

private:
    // Writes the written content over a target that has other names, `old` being what it was.
    bool commitInPlace(const struct stat& old, QString* error);

    QString target_;
    QString temp_;
};

} // namespace qm
