#pragma once

#include <sys/stat.h>

// Whether a name or a descriptor is a given file, asked afresh where a FUSE or network mount keeps what it saw.
namespace qm {

// Whether two statuses are of one file (device and node); whether two open descriptors are.
bool sameFile(const struct stat& a, const struct stat& b);
bool sameFile(int a, int b);
// Whether the name of the folder leads, without a link, to the open file.
bool namesFile(int folder, const char* name, int file);
// Whether two open files hold the same bytes: regular files of one device, read to their ends. Where a file
// system numbers nodes by name (sshfs), a file's second name shows another node, and only this tells it.
bool sameContent(int a, int b);

// The status of an open file as the file system has it now, past what a FUSE mount keeps in memory.
bool freshStatus(int fd, struct stat* status);
// The same for a name of the folder (no link followed): a mount may still show a file another machine replaced.
bool freshStatusAt(int folder, const char* name, struct stat* status);

} // namespace qm
