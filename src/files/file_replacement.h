#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// A file that replaces its target only once complete: it is written as a temporary file beside the
// target (a unique name in the same folder), by a library through `path` or by `write`, and `commit`
// moves it into place in one step. Without a commit the temporary file is removed and the target stays
// as it was. A symbolic link is written through to the file it points to. Every `error` is in Chinese.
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
    // Moves the written file into place, with the permissions of the file it replaces (a new file has
    // the usual ones: readable by all, writable by those the user's file-creation mask allows).
    bool commit(QString* error);

private:
    QString target_;
    QString temp_;
};

} // namespace qm
