# Checks discover_tests.cmake on a test program whose listing prints a parameter holding an unbalanced
# "[" and a ";": every test listed must still be found, under its own name. Run with cmake -P, with
# WORK_DIR a folder it may write into.
cmake_minimum_required(VERSION 3.25)

set(program "${WORK_DIR}/lists_tests.sh")
file(WRITE "${program}" [==[#!/bin/sh
cat <<'LISTING'
Cases/Parsing.
  Reads/0  # GetParam() = ("[1", 2)
  Reads/1  # GetParam() = ("a;b.", 3)
  Reads/2  # GetParam() = ("", 4)
Plain.
  Test
LISTING
]==])
file(CHMOD "${program}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(found "${WORK_DIR}/found_tests.cmake")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DTEST_EXECUTABLE=${program}" "-DCTEST_FILE=${found}" "-DSKIP_EXIT_CODE=77"
                        -P "${CMAKE_CURRENT_LIST_DIR}/discover_tests.cmake"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "discovery failed: ${errors}")
endif()
file(STRINGS "${found}" added REGEX "^add_test")
set(expected "Cases/Parsing.Reads/0" "Cases/Parsing.Reads/1" "Cases/Parsing.Reads/2" "Plain.Test")
set(names "")
foreach(line IN LISTS added)
  if(line MATCHES "^add_test\\(\\[==\\[([^]]*)\\]==\\]")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "found \"${names}\" where \"${expected}\" are listed")
endif()
