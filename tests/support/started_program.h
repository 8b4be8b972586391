#pragma once

#include "support/busy_machine.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// A program started in a process of its own with `environment` added: its standard input a pipe that
// takes lines, its standard output read line by line. Killed (as ctest's time limit kills a test, no
// clean-up of its own running), where it has not ended, when this goes.
class StartedProgram {
public:
    StartedProgram(const std::vector<QByteArray>& command, const QList<QPair<QByteArray, QByteArray>>& environment) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0)
            return;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            for (const auto& [name, value] : environment)
                ::setenv(name.constData(), value.constData(), 1);
            std::vector<char*> argv;
            for (const QByteArray& word : command)
                argv.push_back(const_cast<char*>(word.constData()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~StartedProgram() {
        if (in_ >= 0)
            ::close(in_);
        if (out_ >= 0)
            ::close(out_);
        kill();
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    pid_t pid() const { return pid_; }
    // Everything the program has written that was read so far, for a failure's message.
    const QByteArray& received() const { return received_; }

    void send(const QByteArray& line) {
        const QByteArray bytes = line + '\n';
        EXPECT_EQ(::write(in_, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    // Waits for a line of the program that starts with `what` (true), or for its output to end.
    bool waitFor(const QByteArray& what, QByteArray* line = nullptr) {
        for (;;) {
            for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
                const QByteArray got = pending_.left(end);
                pending_.remove(0, end + 1);
                if (got.startsWith(what)) {
                    if (line)
                        *line = got;
                    return true;
                }
            }
            if (!readMore())
                return false;
        }
    }
    // Waits for the program's output to end, every thread of it gone; then reaps it. True when it ended
    // so, `status` its wait status.
    bool waitForEnd(int* status) {
        while (readMore()) {
        }
        if (!ended_)
            return false;
        const bool reaped = ::waitpid(pid_, status, 0) == pid_;
        pid_ = -1;
        return reaped;
    }
    // Killed and reaped, where it runs still.
    void kill() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    // Reads what the program writes next; false at the end of its output (`ended_`), or when nothing
    // comes within the bound against a hang.
    bool readMore() {
        pollfd fd{out_, POLLIN, 0};
        if (out_ < 0 || ::poll(&fd, 1, kStateWaitMs) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = ::read(out_, buffer, sizeof buffer);
        if (got <= 0) {
            ended_ = got == 0;
            return false;
        }
        pending_.append(buffer, got);
        received_.append(buffer, got);
        return true;
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    QByteArray pending_;
    QByteArray received_;
    bool ended_ = false;
};
