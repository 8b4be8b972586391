#pragma once

// The command that mounts the tests' own share (share_fs.cpp): every read answered short, nodes numbered
// by name, and where `clockOffsetSeconds` is given, what it writes dated by a clock that many seconds from
// this machine's. For fuse_mount::Mount or HeldMount; a test that uses it links quillmere_share_fs.

#include <QString>
#include <QStringList>

#ifndef SHARE_FS
#error "link quillmere_share_fs, which says where the share's program is"
#endif

inline QStringList shareFsCommand(const QString& source, const QString& folder, qint64 clockOffsetSeconds = 0) {
    QStringList command{QStringLiteral(SHARE_FS), source, folder};
    if (clockOffsetSeconds != 0)
        command << QStringLiteral("-o") << QStringLiteral("clock_offset=%1").arg(clockOffsetSeconds);
    return command;
}
