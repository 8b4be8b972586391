/*
 * Counts the opens of one file during some work: an inotify watch set beforehand queues events,
 * which are drained and tallied afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

// How many times the file at `path` is opened while `work` runs.
inline int opensDuring(const QString& path, const std::function<void()>& work) {
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN), 0);
    work();
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    // The watch is non-blocking, so reading stops once the queue is empty; each event carries
    // `len` name bytes past its header.
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (const char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            opens += (event->mask & IN_OPEN) ? 1 : 0;
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    return opens;
}
