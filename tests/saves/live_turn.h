#pragma once

// A turn file kept live as a save at work keeps its own: touched again and again (utimensat "now", so that
// the file system dates it by its own clock) until the test lets it go, so that a save looking at it meets
// a turn touched just now however long the test takes on a loaded machine.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

class LiveTurn {
public:
    explicit LiveTurn(const QString& path) : path_(QFile::encodeName(path)) {
        toucher_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            // Touched every tenth of a second: a save at work touches its turn at each of its steps.
            do
                ::utimensat(AT_FDCWD, path_.constData(), nullptr, 0);
            while (!ended_.wait_for(lock, std::chrono::milliseconds(100), [this] { return end_; }));
        });
    }
    ~LiveTurn() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            end_ = true;
        }
        ended_.notify_all();
        toucher_.join();
    }
    LiveTurn(const LiveTurn&) = delete;
    LiveTurn& operator=(const LiveTurn&) = delete;

private:
    QByteArray path_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool end_ = false;
    std::thread toucher_;
};
