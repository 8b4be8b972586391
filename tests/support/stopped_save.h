#pragma once

#include "saves/file_replacement.h"
#include "saves/text_file.h"

#include <QByteArray>
#include <QString>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

// Saves `bytes` over `path`, a file of two names, in a child process that the system stops as its write
// in place passes `limit` bytes (the size its process may write), as a save killed part-way: the file is
// left half written, with the save's entry in the journal. True when the child was stopped so.
inline bool saveStoppedPartWay(const QString& path, const QByteArray& bytes, rlim_t limit) {
    const pid_t child = ::fork();
    if (child == 0) {
        qm::FileReplacement::beforeWriteInPlace = [limit] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit fileSize{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
        };
        qm::writeFileWhole(path, bytes);
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}
