// A test program whose first test fails at a wait: run whole, it must end once that test is over, its
// second test left unrun (TestSuite.AFailedWaitEndsTheProgramsRun).
#include "support/window_test.h"

#include <cstdio>

TEST(FailedWait, First) {
    EXPECT_TRUE(waited(false, "the state waited for never came"));
}

TEST(FailedWait, Second) {
    std::puts("the second test ran");
}
