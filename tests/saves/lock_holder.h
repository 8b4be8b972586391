#pragma once

// Another program holding a lock on a file: a child process that opens the file, takes its lock and
// holds it until the holder goes.

#include "support/child_at_work.h"

#include <QFile>
#include <QString>

#include <functional>

#include <fcntl.h>

// Another program holding a lock of one kind on the file, in a child process, until it goes.
class LockHolder : public ChildAtWork {
public:
    LockHolder(const QString& path, const std::function<bool(int fd)>& lock)
        : ChildAtWork(
              [&] {
                  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
                  return fd >= 0 && lock(fd);
              },
              &ChildAtWork::waitForStop) {}
};
