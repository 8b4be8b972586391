#pragma once

// Another process at work beside a test (a program holding a lock, a colleague at their files): a child
// that sets itself up, says it is ready, works until the test stops it and reports a count.

#include <functional>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

class ChildAtWork {
public:
    // In the child: `setUp` (false ends the child before it is ready), then `work`, given a descriptor that
    // turns readable when the test stops it, returns the count reported.
    ChildAtWork(const std::function<bool()>& setUp, const std::function<int(int stop)>& work) {
        int ready[2], stop[2], report[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0 || ::pipe(report) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            ::close(report[0]);
            if (!setUp() || ::write(ready[1], "x", 1) != 1)
                ::_exit(1);
            const int count = work(stop[0]);
            ::_exit(::write(report[1], &count, sizeof count) == sizeof count ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        ::close(report[1]);
        stop_ = stop[1];
        report_ = report[0];
        char byte = 0;
        ready_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ChildAtWork(const ChildAtWork&) = delete;
    ChildAtWork& operator=(const ChildAtWork&) = delete;
    ~ChildAtWork() { stop(); }

    // Whether the child set itself up and said so.
    bool ready() const { return ready_; }

    // Stops the child and waits for its end; its count (-1 when it reported none).
    int stop() {
        if (stop_ < 0)
            return 0;
        ::close(stop_);
        stop_ = -1;
        int count = 0;
        if (::read(report_, &count, sizeof count) != sizeof count)
            count = -1;
        ::close(report_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        return count;
    }

    // In the child: whether the test has asked it to stop.
    static bool stopped(int stop) {
        pollfd fd{stop, POLLIN, 0};
        return ::poll(&fd, 1, 0) != 0;
    }

    // In the child: waits until the test asks it to stop.
    static int waitForStop(int stop) {
        char byte = 0;
        (void)::read(stop, &byte, 1);
        return 0;
    }

private:
    pid_t pid_ = -1;
    int stop_ = -1;
    int report_ = -1;
    bool ready_ = false;
};
