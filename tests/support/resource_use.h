#pragma once

#include "support/busy_machine.h"

#include <QElapsedTimer>
#include <QFile>

#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The processor time this process has used so far, all its threads, in ms: what a piece of work adds to
// it does not grow with other work on the machine, as the time from its start to its end does.
inline qint64 processorMilliseconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// What a piece of work took, run alone in a child process: whether it did what it should (it returns
// true), the time from start to end, how far the process's peak memory grew beyond what it held at the
// start, and the processor time it used (which other work on a busy machine does not lengthen).
struct ResourceUse {
    bool succeeded = false;
    qint64 milliseconds = 0;
    long peakGrowthMb = 0;
    qint64 cpuMilliseconds = 0;
};

// The memory this process holds now, in kB.
inline long residentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The child starts with what this process holds, so that its peak less that is what the work took.
inline ResourceUse measureInChild(const std::function<bool()>& work) {
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return {};
    const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, timer.elapsed(), (usage.ru_maxrss - before) / 1024,
            ms(usage.ru_utime) + ms(usage.ru_stime)};
}
