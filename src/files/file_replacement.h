#pragma once

#include "files/file_checks.h"

#include <QByteArray>
#include <QString>

struct stat;

namespace qm {

// A file that replaces its target only once complete. The new file is made in a folder of this
// process's own beside the target (mode 0700, on the same file system), written by `write` through its
// descriptor or by a library through `path`, which leads to the same open file, and `commit` moves it
// into the target's place. Every step after the file's making goes through descriptors, and nobody else
// can put anything in that folder, so a shared folder's other users cannot make the save write, change
// or copy any other file. Without a commit the new file and its folder are removed and the target stays
// as it was. A symbolic link is written through to the file it points to. The target keeps its owner
// and group (as far as the system lets this user give them: the group at least where the user belongs
// to it), its permissions, its access control list, its user attributes and its links: a file of more
// than one name is written in place, so that every name sees the new content. Every `error` is in
// Chinese.
class FileReplacement {
public:
    explicit FileReplacement(const QString& target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the folder and the new, empty file. Fails, before anything is made, when the target exists
    // and is no regular file (a pipe, a device, a folder) or its owner may not write it (it is then
    // read-only: `readOnly` says so); fails too when the target's folder takes nothing new.
    bool open(QString* error, bool* readOnly = nullptr);
    // The path through which a library writes the new file: the system's name for its open descriptor
    // (/proc/self/fd/N), which leads to it whatever happens to the names in the target's folder.
    QString path() const;
    // Writes the whole new file through its descriptor.
    bool write(const QByteArray& bytes, QString* error);
    // The target as the caller has already opened it (to read it, to lock it); the commit takes the
    // old file's owner, group, permissions and attributes from it, and fails when the target's name no
    // longer leads to it. The descriptor stays the caller's.
    void setOpenedTarget(int fd) { openedTarget_ = fd; }
    // Puts the written file in place. It takes the owner, group, permissions, access control list and
    // user attributes of the file it replaces and is moved into its place in one step; a new file has
    // the usual permissions (readable by all, writable by those the user's file-creation mask allows).
    // A target with other names (hard links) is instead overwritten with the written content, a copy of
    // its old content kept until that has succeeded and put back when it fails.
    bool commit(QString* error);

private:
    // Writes the new content over a target that has other names, `old` being its status.
    bool commitInPlace(const struct stat& old, QString* error);
    // Whether the caller's descriptor of the target, if any, is the file `old` describes.
    bool isOpenedTarget(const struct stat& old) const;
    // The target as it stands now, opened for reading its attributes (or the caller's descriptor),
    // checked to be the file `old` describes.
    bool openOldFile(const struct stat& old, FileDescriptor* opened, QString* error) const;

    QString target_;
    QString folder_;          // the private folder, by name
    FileDescriptor folderFd_; // ... and as opened, which is what every later step goes through
    FileDescriptor fileFd_;   // the new file
    bool viaProc_ = false;    // `path` reaches the new file through its descriptor
    bool keepFolder_ = false; // it holds the only copy of the old content, named in an error
    int openedTarget_ = -1;
};

} // namespace qm
