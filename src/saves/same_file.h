#pragma once

#include <sys/stat.h>

// Whether a name or a descriptor is a given file, asked of the file system afresh where a FUSE or network
// mount may still show what it saw before.
namespace qm {

// Whether two statuses are of one file (device and node); whether two open descriptors are.
bool sameFile(const struct stat& a, const struct stat& b);
bool sameFile(int a, int b);
// Whether the name of the folder leads, without a link, to the open file.
bool namesFile(int folder, const char* name, int file);
// Whether two open files hold the same bytes: regular files of one device, read through to their ends. On a
// file system that numbers its nodes by the name they were looked up by (sshfs, or any FUSE file system
// without stable numbers), a second name made for a file shows another node, and only this tells it.
bool sameContent(int a, int b);

// The status of an open file as the file system has it now: a FUSE file system's status cached by the
// system may not yet count a second name made a moment ago.
bool freshStatus(int fd, struct stat* status);
// The status of what a name of the folder leads to (not following a link) as the file system has it now:
// a FUSE or network mount may still show the file another machine has since replaced.
bool freshStatusAt(int folder, const char* name, struct stat* status);

} // namespace qm
