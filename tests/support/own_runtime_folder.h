#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

// While alive, the test program and whatever it starts have a runtime folder of their own
// (XDG_RUNTIME_DIR), a temporary folder only its user may enter, that goes with it: where the variable is
// unset, Qt makes the folder under the temporary folder (/tmp/runtime-USER) and leaves it there.
class OwnRuntimeFolder {
public:
    OwnRuntimeFolder() {
        if (dir_.isValid())
            ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()).constData(), 1);
    }
    OwnRuntimeFolder(const OwnRuntimeFolder&) = delete;
    OwnRuntimeFolder& operator=(const OwnRuntimeFolder&) = delete;

private:
    QTemporaryDir dir_; // made with mode 0700, as a runtime folder must be
};
