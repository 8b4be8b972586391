#pragma once

#include <QString>

#include <memory>

class QTemporaryFile;

namespace qm {

// A file that a library writes by path and that replaces its target only once complete: the library
// writes the temporary file beside the target (a unique name in the same folder), `commit` moves it
// into place in one step. Without a commit the temporary file is removed and the target stays as it was.
class FileReplacement {
public:
    explicit FileReplacement(const QString& target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file. Fails when the target exists and its owner may not write it (it is
    // then read-only: `readOnly` says so) or when the folder takes no new file.
    bool open(QString* error, bool* readOnly = nullptr);
    // The path to write.
    QString path() const;
    // Moves the written file into place, with the permissions of the file it replaces.
    bool commit(QString* error);

private:
    QString target_;
    std::unique_ptr<QTemporaryFile> temp_;
};

} // namespace qm
