#pragma once

// Other users of a shared folder, for the tests that run as root: a group of their own, a colleague and
// a saver who both belong to it, work run as one of them in a child process, and a colleague who keeps
// doing something to the folder while the saver saves.

#include "support/child_at_work.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace others {

constexpr gid_t kGroup = 4242;
constexpr uid_t kColleague = 4243;
constexpr uid_t kSaver = 4244;

inline QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Becomes `uid`, a member of kGroup (in a child process); the user running the tests (root, or a user
// for the work a user may do) stays as they are.
inline bool become(uid_t uid) {
    if (uid == ::geteuid())
        return true;
    const gid_t groups[] = {kGroup};
    return ::setgroups(1, groups) == 0 && ::setgid(kGroup) == 0 && ::setuid(uid) == 0;
}

// What work run as another user gave: whether it ran and succeeded, and its reason.
struct Outcome {
    bool ran = false;
    bool ok = false;
    QString reason;
};

// All a pipe's reader gets until every writer has closed it; closes the reader.
inline QByteArray readToEnd(int reader) {
    QByteArray all;
    char buffer[4096];
    for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
        all.append(buffer, got);
    ::close(reader);
    return all;
}

// Runs `work` in a child process: first `prepare` as the user running the tests (a mount namespace of its
// own, say; false ends the child with `ran` false), then `work` as `uid`.
inline Outcome runAs(uid_t uid, const std::function<bool(QString* reason)>& work,
                     const std::function<bool()>& prepare = {}) {
    int report[2];
    if (::pipe(report) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        if ((prepare && !prepare()) || !become(uid))
            ::_exit(2);
        QString reason;
        const bool ok = work(&reason);
        const QByteArray bytes = reason.toUtf8();
        const bool sent = ::write(report[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::_exit(sent ? (ok ? 0 : 1) : 3);
    }
    ::close(report[1]);
    const QByteArray bytes = readToEnd(report[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return {};
    return {true, WEXITSTATUS(status) == 0, QString::fromUtf8(bytes)};
}

// A folder as a team shares it: root's, of group kGroup, with `mode` (02775: the group writes it;
// 01777: everyone does, and only a file's owner may move or remove it).
inline void makeShared(const QString& path, mode_t mode) {
    ASSERT_EQ(::mkdir(encoded(path).constData(), 0700), 0) << path.toStdString();
    ASSERT_EQ(::chown(encoded(path).constData(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(encoded(path).constData(), mode), 0);
}

// The saver's own folder (0700) with a private file in it (0600), both the saver's.
inline void makePrivate(const QString& folder, const QString& file, const QByteArray& bytes) {
    ASSERT_EQ(::mkdir(encoded(folder).constData(), 0700), 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ASSERT_EQ(::chmod(encoded(file).constData(), 0600), 0);
    ASSERT_EQ(::chown(encoded(file).constData(), kSaver, kSaver), 0);
    ASSERT_EQ(::chown(encoded(folder).constData(), kSaver, kSaver), 0);
}

// Calls `made` for every entry put into `folder` (its name, and whether it is a folder), leaving out
// the colleague's own ".colleague…" entries, until the descriptor `stop` turns readable; false when the
// folder cannot be watched.
inline bool watchMade(const QByteArray& folder, int stop,
                      const std::function<void(const QByteArray& name, bool isFolder)>& made) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.constData(), IN_CREATE | IN_ONLYDIR) < 0)
        return false;
    pollfd fds[] = {{watch, POLLIN, 0}, {stop, POLLIN, 0}};
    alignas(inotify_event) char buffer[64 * 1024];
    while (::poll(fds, 2, -1) >= 0 && !(fds[1].revents & (POLLIN | POLLHUP))) {
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        for (const char* at = buffer; got > 0 && at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            const QByteArray name(event->name);
            if (event->len != 0 && !name.startsWith(".colleague"))
                made(name, (event->mask & IN_ISDIR) != 0);
        }
    }
    ::close(watch);
    return true;
}

// A colleague at work in a child process of their own, as kColleague: `body` runs until the test stops
// it (the descriptor `stop` turns readable) and returns how many times it did its deed; stop() gives
// that count (-1 when the colleague failed).
class Colleague : public ChildAtWork {
public:
    using Body = std::function<int(int stop)>;

    explicit Colleague(const Body& body) : ChildAtWork([] { return become(kColleague); }, body) {}
};

} // namespace others
