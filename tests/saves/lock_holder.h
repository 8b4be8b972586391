#pragma once

// Another program holding a lock on a file: a child process that opens the file, takes its lock and
// holds it until the holder goes.

#include <QFile>
#include <QString>

#include <functional>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Another program holding a lock of one kind on the file, in a child process, until it goes.
class LockHolder {
public:
    LockHolder(const QString& path, const std::function<bool(int fd)>& lock) {
        int ready[2], stop[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
            if (fd < 0 || !lock(fd) || ::write(ready[1], "x", 1) != 1)
                ::_exit(1);
            char byte = 0;
            (void)::read(stop[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        stop_ = stop[1];
        char byte = 0;
        held_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() {
        ::close(stop_);
        int status = 0;
        if (pid_ > 0)
            ::waitpid(pid_, &status, 0);
    }
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    int stop_ = -1;
    bool held_ = false;
};
