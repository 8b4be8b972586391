#pragma once

#include <gtest/gtest.h>

// The exit code of a test program whose tests all skipped: ctest counts such a run as skipped by this
// code alone (SKIP_RETURN_CODE, set with the same number in tests/CMakeLists.txt), never by its output.
inline constexpr int kSkippedExitCode = QUILLMERE_SKIP_EXIT_CODE;

// RUN_ALL_TESTS's result as the program's exit code: a run in which tests skipped and none passed or
// failed ends with kSkippedExitCode; any failure ends as a failure, whatever the run printed.
inline int exitCodeOf(int runResult) {
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (runResult == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0 && run.failed_test_count() == 0)
        return kSkippedExitCode;
    return runResult;
}
