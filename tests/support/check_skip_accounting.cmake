# Checks how ctest counts the tests discover_tests.cmake adds: a test that skipped with the skip's exit
# code counts as skipped, one that printed "[  SKIPPED ]" but exited 0 fails, and one that passed passes.
# Run with cmake -P, with WORK_DIR a folder it may write into and CTEST_COMMAND the ctest to run.
cmake_minimum_required(VERSION 3.25)

set(project "${WORK_DIR}/skip_accounting")
file(REMOVE_RECURSE "${project}")
file(MAKE_DIRECTORY "${project}")
set(program "${project}/fake_tests.sh")
file(WRITE "${program}" [==[#!/bin/sh
case "$1" in
--gtest_list_tests)
  printf 'Fake.\n  SkipsByItsExitCode\n  SaysSkippedButExitsZero\n  Passes\n'; exit 0 ;;
--gtest_filter=Fake.SkipsByItsExitCode)
  echo '[  SKIPPED ] Fake.SkipsByItsExitCode'; exit 77 ;;
--gtest_filter=Fake.SaysSkippedButExitsZero)
  echo '[  SKIPPED ] Fake.SaysSkippedButExitsZero'; exit 0 ;;
--gtest_filter=Fake.Passes)
  echo '[       OK ] Fake.Passes'; exit 0 ;;
esac
exit 1
]==])
file(CHMOD "${program}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND "${CMAKE_COMMAND}" "-DTEST_EXECUTABLE=${program}" "-DCTEST_FILE=${project}/tests.cmake"
                        "-DSKIP_EXIT_CODE=77" -P "${CMAKE_CURRENT_LIST_DIR}/discover_tests.cmake"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "discovery failed: ${errors}")
endif()
file(WRITE "${project}/CTestTestfile.cmake" "include([==[${project}/tests.cmake]==])\n")
execute_process(COMMAND "${CTEST_COMMAND}" --test-dir "${project}" OUTPUT_VARIABLE output ERROR_VARIABLE errors)
foreach(expected
    "Fake.SkipsByItsExitCode[ .]+\\*\\*\\*Skipped"
    "Fake.SaysSkippedButExitsZero[ .]+\\*\\*\\*Failed"
    "Fake.Passes[ .]+ Passed")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "ctest's counting does not match \"${expected}\":\n${output}")
  endif()
endforeach()
