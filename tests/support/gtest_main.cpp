#include "support/gtest_exit.h"
#include "support/leak_suppressions.h"
#include "support/own_home.h"
#include "support/own_temporary_folder.h"
#include "support/own_turn_folder.h"

#include <QStandardPaths>

// The main of the tests that open no window. Tests never touch the user's own files (the journal of
// saves at work among them, and the folder where saves take their turns).
int main(int argc, char** argv) {
    const OwnTemporaryFolder temporary;
    const OwnHome home;
    QStandardPaths::setTestModeEnabled(true);
    const OwnTurnFolder turns;
    ::testing::InitGoogleTest(&argc, argv);
    return exitCodeOf(RUN_ALL_TESTS());
}
