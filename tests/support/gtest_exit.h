#pragma once

#include <gtest/gtest.h>

#include <cstdio>

// The exit code of a test program whose tests all skipped: ctest counts such a run as skipped by this
// code alone (SKIP_RETURN_CODE, set with the same number in tests/CMakeLists.txt), never by its output.
inline constexpr int kSkippedExitCode = QUILLMERE_SKIP_EXIT_CODE;

// RUN_ALL_TESTS's result as the program's exit code: a run in which tests skipped and none passed or
// failed ends with kSkippedExitCode; any failure ends as a failure, whatever the run printed, and so does
// a run in which no test ran (a filter that matches none).
inline int exitCodeOf(int runResult) {
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (run.test_to_run_count() == 0) {
        std::fprintf(stderr, "No test ran: the filter matches none of the program's tests.\n");
        return 1;
    }
    if (runResult == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0 && run.failed_test_count() == 0)
        return kSkippedExitCode;
    return runResult;
}
