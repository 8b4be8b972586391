// A test program whose only test skips: it must end with the skip's exit code, which alone makes ctest
// count it as skipped.
#include <gtest/gtest.h>

TEST(SkipExit, Skips) {
    GTEST_SKIP() << "skipped on purpose";
}
