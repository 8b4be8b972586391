/*
 * Holds the program's one store of notices: the handler and the notices said while none was set,
 * both under one mutex. say() hands a notice to the handler if one is set, and keeps it otherwise.
 * Setting a handler passes it the kept notices, and takeSaveNotices() empties the kept list.
 */
#include "saves/save_notices.h"

#include <QMutex>

namespace qm {

namespace {

struct Notices {
    QMutex mutex;
    std::function<bool(const QString&)> handler;
    QStringList kept;
};

// Never destroyed: the start's work may still be at a share that hangs as the program ends.
Notices& notices() {
    static Notices* const n = new Notices;
    return *n;
}

} // namespace

bool say(const QString& text) {
    Notices& n = notices();
    std::function<bool(const QString&)> handler;
    {
        const QMutexLocker lock(&n.mutex);
        handler = n.handler;
        if (!handler)
            n.kept << text;
    }
    // A kept notice counts as reaching the user. The handler runs outside the lock, so it may
    // itself say or set without waiting on the mutex.
    return !handler || handler(text);
}

void setSaveNoticeHandler(std::function<bool(const QString&)> handler) {
    Notices& n = notices();
    QStringList kept;
    {
        const QMutexLocker lock(&n.mutex);
        n.handler = std::move(handler);
        if (n.handler)
            kept.swap(n.kept);
    }
    for (const QString& text : kept)
        n.handler(text);
}

QStringList takeSaveNotices() {
    Notices& n = notices();
    const QMutexLocker lock(&n.mutex);
    QStringList kept;
    kept.swap(n.kept);
    return kept;
}

} // namespace qm
