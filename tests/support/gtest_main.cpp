#include "support/gtest_exit.h"

// The main of the tests that open no window.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return exitCodeOf(RUN_ALL_TESTS());
}
