#pragma once

#include "support/test_folders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include <sys/stat.h>

// While alive, the test program and whatever it starts keep their temporary files (TMPDIR) and their
// runtime folder (XDG_RUNTIME_DIR) in a temporary folder of the program's own, which goes with it:
// neither what a process the test kills on purpose had no time to remove (a library's temporary file),
// nor the runtime folder Qt would otherwise make as /tmp/runtime-USER, outlives the run. Made before any
// other folder of the program's, so that those lie in it too. The temporary folder is as /tmp is (every
// user may make files there, each removes only their own), since tests save as other users in folders
// they make there; the runtime folder only its user may enter. The folder names this process as its
// maker (support/test_folders.h): where the process is killed before it removes it, the next test
// program to start clears it, as this one clears first what killed ones left.
class OwnTemporaryFolder {
public:
    OwnTemporaryFolder() : dir_(sweptAndNamed()) {
        if (!dir_.isValid())
            return;
        test_folders::nameMaker(dir_.path());
        const QByteArray temporary = QFile::encodeName(dir_.filePath(QStringLiteral("tmp")));
        const QByteArray runtime = QFile::encodeName(dir_.filePath(QStringLiteral("run")));
        if (::chmod(QFile::encodeName(dir_.path()).constData(), 0755) == 0 && ::mkdir(temporary.constData(), 0700) == 0 &&
            ::chmod(temporary.constData(), 01777) == 0)
            ::setenv("TMPDIR", temporary.constData(), 1);
        if (::mkdir(runtime.constData(), 0700) == 0)
            ::setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    }
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

private:
    static QString sweptAndNamed() {
        const QString base = QDir::tempPath();
        test_folders::sweepGone(base);
        return test_folders::ownFolderTemplate(base);
    }

    QTemporaryDir dir_;
};
