#pragma once

// A turn file kept live as a save at work keeps its own: touched again and again (utimensat "now", so that
// the file system dates it by its own clock) until the test lets it go, so that a save looking at it meets
// a turn touched just now however long the test takes on a loaded machine. The toucher is a process of its
// own: a thread would be running as the test forks its machines, whose children could then meet a lock
// it held (the sanitizer's allocator, for one) held for ever.

#include "support/child_at_work.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

class LiveTurn : public ChildAtWork {
public:
    explicit LiveTurn(const QString& path) : LiveTurn(QFile::encodeName(path)) {}

private:
    // Touched once before the test goes on, then every tenth of a second: a save at work touches its turn
    // at each of its steps.
    explicit LiveTurn(const QByteArray& file)
        : ChildAtWork([&file] { return ::utimensat(AT_FDCWD, file.constData(), nullptr, 0) == 0; },
                      [&file](int stop) {
                          pollfd fd{stop, POLLIN, 0};
                          while (::poll(&fd, 1, 100) == 0)
                              ::utimensat(AT_FDCWD, file.constData(), nullptr, 0);
                          return 0;
                      }) {}
};
