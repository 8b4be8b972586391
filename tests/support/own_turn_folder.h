#pragma once

#include "saves/file_replacement.h"

#include <QTemporaryDir>

// While alive, saves that take turns keep their turn folder in a temporary folder of the test
// program's own, never in the runtime or home folder of the user running the tests; the folder goes
// with it.
class OwnTurnFolder {
public:
    OwnTurnFolder() {
        if (dir_.isValid())
            qm::FileReplacement::turnFolderBase = dir_.path();
    }
    ~OwnTurnFolder() { qm::FileReplacement::turnFolderBase.clear(); }
    OwnTurnFolder(const OwnTurnFolder&) = delete;
    OwnTurnFolder& operator=(const OwnTurnFolder&) = delete;

private:
    QTemporaryDir dir_;
};
