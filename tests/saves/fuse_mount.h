#pragma once

// FUSE file systems mounted for a test (bindfs, fusefat, sshfs) and unmounted when the test ends, whether
// it passed or not: fusermount -u, else lazily, waited for until the folder is no mount any more. Run as a
// user, the FUSE programs mount through fusermount (set-user-ID root), as a desktop user mounts a share;
// such a mount serves that user alone.

#include "support/busy_machine.h"
#include "support/system_tools.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fuse_mount {

// Runs a program to its end, its output (both streams) in `output`; its exit status, -1 when it could
// not be run or did not end normally. A program that is not installed ends with 127, and its name is
// said in `output`, or where none is asked for, on the standard error.
inline int run(const QStringList& command, QString* output = nullptr) {
    int out[2];
    if (command.isEmpty())
        return -1;
    const QString program = system_tools::found(command.front());
    if (program.isEmpty()) {
        const QString why = system_tools::missing(command.front());
        if (output)
            *output = why;
        else
            std::fprintf(stderr, "%s\n", qPrintable(why));
        return 127;
    }
    if (::pipe(out) != 0)
        return -1;
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> arguments;
    for (const QString& a : command)
        arguments.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::execv(path.constData(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    QByteArray bytes;
    char buffer[4096];
    // A FUSE daemon keeps the pipe open once it has gone into the background: read until the program
    // itself has ended.
    int status = 0;
    for (;;) {
        pollfd fd{out[0], POLLIN, 0};
        if (::poll(&fd, 1, 100) > 0) {
            const ssize_t got = ::read(out[0], buffer, sizeof buffer);
            if (got > 0)
                bytes.append(buffer, got);
        }
        if (child < 0 || ::waitpid(child, &status, WNOHANG) == child)
            break;
    }
    ::close(out[0]);
    if (output)
        *output = QString::fromLocal8Bit(bytes);
    return child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the folder is a mount point: another device than its parent's.
inline bool isMountPoint(const QString& folder) {
    struct stat self {}, parent {};
    return ::stat(QFile::encodeName(folder).constData(), &self) == 0 &&
           ::stat(QFile::encodeName(folder + QStringLiteral("/..")).constData(), &parent) == 0 && self.st_dev != parent.st_dev;
}

// Asks for the mount on `folder` to go: through fusermount, else lazily (a mount whose process is gone),
// which fusermount also does for the user who mounted it.
inline void unmountFolder(const QString& folder) {
    if (run({QStringLiteral("fusermount"), QStringLiteral("-u"), folder}) != 0)
        run({QStringLiteral("fusermount"), QStringLiteral("-u"), QStringLiteral("-z"), folder});
}

// The command as the user running the tests can run it. bindfs asks for other users' access to its mount
// (allow_other) by default, which fusermount grants a user only where /etc/fuse.conf says
// user_allow_other: run as a user, it is told not to (as root it keeps it, for the tests that take on
// other users in the mount). fusefat shows every file as root's unless told whose: run as a user, it
// shows the user's, as a desktop mounts a stick for its user (an owner the command names comes after,
// and counts).
inline QStringList forThisUser(QStringList command) {
    if (::geteuid() == 0)
        return command;
    if (command.value(0) == QStringLiteral("bindfs"))
        command.insert(1, QStringLiteral("--no-allow-other"));
    if (command.value(0) == QStringLiteral("fusefat")) {
        command.insert(1, QStringLiteral("-o"));
        command.insert(2, QStringLiteral("uid=%1,gid=%2").arg(::geteuid()).arg(::getegid()));
    }
    return command;
}

// The owner and group a stick is mounted for, as bindfs forces them (--force-user=, --force-group=): user
// 1000, a desktop's first user, where the tests run as root; the user running them otherwise, as a
// folder bindfs shows as another's with mode 0755 takes no new file from a user.
inline QString stickOwner() {
    return QString::number(::geteuid() == 0 ? 1000u : ::geteuid());
}
inline QString stickGroup() {
    return QString::number(::geteuid() == 0 ? 1000u : ::getegid());
}

// The option that has a mount made through libfuse's high-level library (bindfs, fusefat, sshfs) handle one
// request at a time, in the order they came. Such a mount moves a file it still counts open aside as
// ".fuse_hiddenXXXX" when the file is removed or replaced, to remove it once it hears it closed; the kernel
// tells it a file was closed without waiting for it, so that with several worker threads it may hear the
// close only after a removal that followed it, and keep the file aside for a moment, or for good where the
// two meet. In order, a file closed before it is removed or replaced (by a save or by a test) is never moved
// aside, and one removed while it is still open is, and shows.
inline QStringList inOrder() {
    return {QStringLiteral("-s")};
}

// The command that mounts the folder `source` on `folder` through sshfs with its default options, as a
// share of a server reached over SSH: the far end is OpenSSH's own SFTP server, started in `source` by a
// stand-in for ssh (written into `scratch`) that takes no notice of ssh's arguments, so that no SSH
// server need listen on the machine. The stand-in writes the server's process number into
// sshfsServerFile(scratch) (the server makes itself unreadable to its user's other processes).
inline QString sshfsServerFile(const QString& scratch) {
    return scratch + QStringLiteral("/sftp-server.pid");
}

inline QStringList sshfsCommand(const QString& source, const QString& folder, const QString& scratch) {
    const QString wrapper = scratch + QStringLiteral("/sftp-here");
    QFile script(wrapper);
    if (script.open(QIODevice::WriteOnly)) {
        const auto quoted = [](QString path) { return u'\'' + path.replace(u'\'', QStringLiteral("'\\''")) + u'\''; };
        const QString pid = sshfsServerFile(scratch);
        script.write(QStringLiteral("#!/bin/sh\necho $$ > %1.new && mv %1.new %1 && cd %2 && exec /usr/lib/openssh/sftp-server\n")
                         .arg(quoted(pid), quoted(source))
                         .toLocal8Bit());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return {QStringLiteral("sshfs"), QStringLiteral("-o"), QStringLiteral("ssh_command=") + wrapper,
            QStringLiteral("localhost:") + source, folder};
}

class Mount {
public:
    // Mounts with `command` on `folder`; mounted() says whether it worked, why() why not.
    Mount(const QStringList& given, const QString& folder) : folder_(folder) {
        const QStringList command = forThisUser(given);
        QString output;
        const int status = run(command, &output);
        if (status == 0)
            waitUntil([&] { return isMountPoint(folder); });
        mounted_ = isMountPoint(folder);
        if (!mounted_)
            why_ = command.join(u' ') + QStringLiteral(" ended with %1: ").arg(status) + output;
    }
    ~Mount() { unmount(); }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    bool mounted() const { return mounted_; }
    const QString& why() const { return why_; }

    void unmount() {
        if (!mounted_)
            return;
        unmountFolder(folder_);
        waitUntil([&] { return !isMountPoint(folder_); });
        mounted_ = false;
    }

private:
    QString folder_;
    bool mounted_ = false;
    QString why_;
};

// A FUSE file system whose process the test holds, run in the foreground as a child of the test: a
// stick pulled out or a share dropped is that process killed (every access through the mount then fails
// with ENOTCONN), a share whose server hangs is that process stopped (every access waits). Unmounted,
// its process let go on and ended, when the test ends, whether it passed or not.
class HeldMount {
public:
    // Mounts with `command` (a FUSE program and its arguments, "-f" added) on `folder`.
    HeldMount(const QStringList& command, const QString& folder) : command_(forThisUser(command)), folder_(folder) { mount(); }
    ~HeldMount() { unmount(); }
    HeldMount(const HeldMount&) = delete;
    HeldMount& operator=(const HeldMount&) = delete;

    bool mounted() const { return mounted_; }
    const QString& why() const { return why_; }

    // The stick pulled out, the share dropped: the process is killed and reaped; the mount stays, dead.
    void kill() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    // The stick pulled out as a desktop does it: the mount taken away lazily, so that its folder's path
    // leads to the folder beneath at once, while what is open in it still works until it is let go.
    void pull() { run({QStringLiteral("fusermount"), QStringLiteral("-u"), QStringLiteral("-z"), folder_}); }
    // The stick pulled out from under a driver that goes on (the tests' own share, SIGUSR1): it answers from
    // what it saw, and fails every other request with a read or write error. Whether it does so now.
    bool cutOffBeneath() {
        signal(SIGUSR1);
        return waitUntil([&] {
            struct statvfs status {};
            return ::statvfs(QFile::encodeName(folder_).constData(), &status) != 0 && errno == EIO;
        });
    }
    // The share's server hangs, and goes on.
    void stop() { signal(SIGSTOP); }
    void resume() { signal(SIGCONT); }

    // The mount gone (its process going on first, where it was stopped), and the process ended.
    void unmount() {
        resume();
        if (mounted_)
            unmountFolder(folder_);
        mounted_ = false;
        if (pid_ > 0) {
            // Unmounted, the process ends on its own; one that does not is ended.
            if (!waitUntil([&] { return ::waitpid(pid_, nullptr, WNOHANG) != 0; })) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
            }
            pid_ = 0;
        }
    }
    // Mounts (again, once unmounted) on the folder, as a stick put back or a share connected again: a
    // new mount, whose device is the lowest number no other mount holds (the one it had before, where
    // that is free again).
    bool mount() {
        const QString program = system_tools::found(command_.value(0));
        if (program.isEmpty()) {
            why_ = system_tools::missing(command_.value(0));
            return false;
        }
        const QByteArray path = QFile::encodeName(program);
        std::vector<QByteArray> arguments{QFile::encodeName(command_.value(0)), QByteArray("-f")};
        for (qsizetype i = 1; i < command_.size(); ++i)
            arguments.push_back(QFile::encodeName(command_[i]));
        std::vector<char*> argv;
        for (QByteArray& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execv(path.constData(), argv.data());
            ::_exit(127);
        }
        // Mounted once the folder is another device than its parent's; failed once the process ends.
        int status = 0;
        bool ended = child < 0;
        waitUntil([&] { return ended || isMountPoint(folder_) || (ended = ::waitpid(child, &status, WNOHANG) == child); });
        if (!isMountPoint(folder_)) {
            why_ = command_.join(u' ') + QStringLiteral(" -f did not mount (status %1)").arg(status);
            if (!ended) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
            }
            return false;
        }
        pid_ = child;
        mounted_ = true;
        return mounted_;
    }

private:
    void signal(int sig) {
        if (pid_ > 0)
            ::kill(pid_, sig);
    }

    QStringList command_;
    QString folder_;
    pid_t pid_ = 0;
    bool mounted_ = false;
    QString why_;
};

// The device the folder shows (0 where it cannot be looked at).
inline dev_t deviceOf(const QString& folder) {
    struct stat status {};
    return ::stat(QFile::encodeName(folder).constData(), &status) == 0 ? status.st_dev : 0;
}

// Mounts taken away whose root a test holds open, so that their device numbers stay taken while it runs.
class HeldRoots {
public:
    HeldRoots() = default;
    ~HeldRoots() {
        for (const int fd : fds_)
            ::close(fd);
    }
    HeldRoots(const HeldRoots&) = delete;
    HeldRoots& operator=(const HeldRoots&) = delete;
    bool hold(const QString& folder) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            fds_.push_back(fd);
        return fd >= 0;
    }

private:
    std::vector<int> fds_;
};

// Mounts the held mount on `folder` again, as a stick put back or a share connected again; false where it did
// not mount (mount.why() says why). The system numbers the new mount as it chooses (the lowest number no other
// mount of the machine holds, which other programs take and give back meanwhile), and nothing here counts on
// which; with `newDevice` it is surely another than the old, whose root `held` keeps.
inline bool mountAgain(HeldMount& mount, const QString& folder, bool newDevice, HeldRoots* held) {
    if (newDevice && !held->hold(folder))
        return false;
    mount.unmount();
    return mount.mount();
}

} // namespace fuse_mount
