#pragma once

// A mount namespace of a test's own, for mounts that no other process sees (a /run and a home laid over,
// a file bound onto another, a machine of its own): made directly as root; as a user, inside a user
// namespace of the process's own in which the user stays who they are, with the privileges over what is
// made in it (which last until the process runs another program), as Debian allows every user.

#include <QByteArray>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace own_mount_namespace {

namespace detail {

inline bool put(const char* file, const QByteArray& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    const int error = errno;
    ::close(fd);
    errno = error;
    return written;
}

} // namespace detail

// Gives this process (one of a single thread: a child just forked) a mount namespace of its own, and the
// namespaces `more` asks for too (CLONE_NEWUTS: a host name of its own), with / made private so that
// nothing mounted there reaches the system's. Nothing, or the step the system refused and why.
inline QByteArray enter(int more = 0) {
    const auto refused = [](const QByteArray& step) { return step + ": " + std::strerror(errno); };
    const QByteArray uid = QByteArray::number(::geteuid()), gid = QByteArray::number(::getegid());
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS | more) != 0)
            return refused("a mount namespace");
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS | more) != 0)
            return refused("a user namespace with a mount namespace (unprivileged user namespaces may be turned off)");
        if (!detail::put("/proc/self/uid_map", uid + ' ' + uid + " 1") || !detail::put("/proc/self/setgroups", "deny") ||
            !detail::put("/proc/self/gid_map", gid + ' ' + gid + " 1"))
            return refused("the user as themselves in the user namespace");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return refused("/ made private (in a chroot / is no mount point)");
    return {};
}

} // namespace own_mount_namespace
