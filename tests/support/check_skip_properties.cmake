# Fails when a test of the build tree in BUILD_DIR would count as skipped by what it prints
# (SKIP_REGULAR_EXPRESSION) rather than by its exit code: a failing test can print anything.
execute_process(COMMAND "${CTEST_COMMAND}" --test-dir "${BUILD_DIR}" --show-only=json-v1
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest cannot list the tests (${result})")
endif()
string(REGEX MATCHALL "\"name\" *: *\"SKIP_REGULAR_EXPRESSION\"" found "${listing}")
list(LENGTH found count)
if(count GREATER 0)
  message(FATAL_ERROR "${count} tests count as skipped by what they print (SKIP_REGULAR_EXPRESSION)")
endif()
string(REGEX MATCHALL "\"name\" *: *\"SKIP_RETURN_CODE\"" found "${listing}")
list(LENGTH found count)
message(STATUS "no test is skipped by what it prints; ${count} by their exit code")
