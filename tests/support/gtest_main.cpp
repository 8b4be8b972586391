#include "support/gtest_exit.h"

#include <QStandardPaths>

// The main of the tests that open no window. Tests never touch the user's own files (the journal of
// saves at work among them).
int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return exitCodeOf(RUN_ALL_TESTS());
}
