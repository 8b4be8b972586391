# Lists the GoogleTest tests of TEST_EXECUTABLE and writes CTEST_FILE, a ctest script that adds each as a
# test of its own. Run after each build of the test program (cmake -P).
#
# A test counts as skipped by its exit code alone (SKIP_RETURN_CODE), which the test program gives only
# when every test it ran skipped and none failed. CMake's own gtest_discover_tests also counts a test as
# skipped whenever "[  SKIPPED ]" appears in its output, which a failing test can print; hence this script.
# A test that prints "[  SKIPPED ]" but exits 0 (a skip that did not reach its exit code) fails.
#   TEST_EXECUTABLE  the test program
#   CTEST_FILE       the script written
#   SKIP_EXIT_CODE   the exit code of a run whose tests all skipped
#   TEST_ENVIRONMENT the environment of each test (a list of NAME=VALUE), may be empty
#   TEST_FIXTURE     a fixture each test requires, may be empty
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

set(script "")
# A parameter's value follows its test's name as a comment; it is taken out before the listing is cut
# into lines, since a "[" or ";" printed in it would join or split the lines of a CMake list.
string(REGEX REPLACE " +#[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*\\.)$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    set(name "${suite}${CMAKE_MATCH_1}")
    if(name MATCHES "[][;\"$]")
      message(FATAL_ERROR "test name ${name} holds a character ctest cannot take")
    endif()
    string(APPEND script
      "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${name}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES SKIP_RETURN_CODE ${SKIP_EXIT_CODE}"
      # A test that says it skipped without ending with the skip's exit code has not been counted as
      # skipped: ctest fails it (a skip's exit code goes before this).
      " FAIL_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
    if(NOT TEST_ENVIRONMENT STREQUAL "")
      string(APPEND script " ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]")
    endif()
    if(NOT "${TEST_FIXTURE}" STREQUAL "")
      string(APPEND script " FIXTURES_REQUIRED [==[${TEST_FIXTURE}]==]")
    endif()
    string(APPEND script ")\n")
  endif()
endforeach()
if(script STREQUAL "")
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test:\n${listing}")
endif()
file(WRITE "${CTEST_FILE}" "${script}")
