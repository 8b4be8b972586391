#pragma once

#include <QtGlobal>

#include <cstddef>

#include <sys/types.h>

// Writing through open descriptors: whole buffers, copies of one file over another, and what makes them
// last.
namespace qm {

// Writes `size` bytes at `at` of the open file. False (errno set, ENOSPC where nothing more goes in)
// when a write fails.
bool writeAll(int fd, const char* bytes, size_t size, off_t at);
// Makes the open file end at `size` (nothing to do where it does already). False (errno set) on failure.
bool cutAt(int fd, off_t size);
// Copies the bytes from `begin` to `end` of `from` over those of `to`, a part at a time. False (errno
// set, EIO where `from` ends before) when a read or a write fails.
bool copyRange(int from, int to, off_t begin, off_t end);
// Copies the whole content of the open file `from` over that of `to`, which ends where the copy ends,
// and syncs it to the disk. False (errno set) when a read or a write fails.
bool copyFileContent(int from, int to);
// Copies the whole of `from` into the new, empty file `to`, and syncs it: the stretches that hold data, a
// part at a time; its holes are left holes. False (errno set) when a read or a write fails.
bool copyIntoNewFile(int from, int to);
// Where the open file next holds data from `at` on (beyond, a hole); `at` itself where the file system
// cannot tell, and the largest offset where nothing but holes follows.
qint64 dataFrom(int fd, qint64 at);
// Makes what the folder names durable (a file renamed or made in it). A file system that cannot sync a
// folder has nothing more to do; false where it fails.
bool syncFolder(int folder);

} // namespace qm
