#pragma once

#include <QtGlobal>

#include <cstddef>
#include <sys/types.h>

// Writing through open descriptors: whole buffers, copies of one file over another, and syncs.
namespace qm {

// Writes `size` bytes at `at`. False (errno set, ENOSPC where nothing more goes in) when a write fails.
bool writeAll(int fd, const char* bytes, size_t size, off_t at);
// Makes the open file end at `size`. False (errno set) on failure.
bool cutAt(int fd, off_t size);
// Copies the bytes from `begin` to `end` of `from` over those of `to`. False (errno set, EIO where `from`
// ends before) when a read or a write fails; `readFailed`, where given, says whether it was a read of `from`.
bool copyRange(int from, int to, off_t begin, off_t end, bool* readFailed = nullptr);
// Copies the whole of `from` over `to`, which ends where the copy ends, and syncs it.
bool copyFileContent(int from, int to);
// Copies the whole of `from` into the new, empty file `to`, leaving its holes holes, and syncs it;
// `readFailed`, where given, says whether what failed was a read of `from`.
bool copyIntoNewFile(int from, int to, bool* readFailed = nullptr);
// Where the open file next holds data from `at` on: `at` where the file system cannot tell, the largest
// offset where only holes follow.
qint64 dataFrom(int fd, qint64 at);
// Makes what the folder names durable (a file renamed or made in it); false where it fails.
bool syncFolder(int folder);

} // namespace qm
