# Run by the build after a test executable is linked (cmake -P; EngineTestGroups.cmake): asks
# the executable for its cases and writes OUTPUT, the CTest entries of their groups.
# Inputs: EXECUTABLE, OUTPUT, PREFIX, GROUP_SIZE, WORKING_DIRECTORY, FIXTURES.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                TIMEOUT 60
                RESULT_VARIABLE result
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} could not list its tests (${result}):\n${listing}${errors}")
endif()

# The listing: "Suite." lines, each followed by its "  Case" lines; parameterised suites and cases
# carry a "  # ..." comment after the name. Disabled ones are left out, as GoogleTest leaves them.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(entries "")
set(suite "")
set(group "")
set(group_size 0)
set(group_number 0)

# Appends the open group's entry to `entries` (named after the suite, and its number when the
# suite has more than one group) and starts a new group.
macro(close_group last_of_suite)
  if(group_size GREATER 0)
    math(EXPR group_number "${group_number} + 1")
    set(name "${PREFIX}${suite}")
    if(NOT (${last_of_suite} AND group_number EQUAL 1))
      string(APPEND name "/${group_number}")
    endif()
    list(JOIN group ":" filter)
    string(APPEND entries
           "add_test([==[${name}]==] \"${EXECUTABLE}\" [==[--gtest_filter=${filter}]==])\n"
           "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${WORKING_DIRECTORY}\""
           " ENVIRONMENT [==[ENGINE_TEST_FIXTURES=${FIXTURES}]==]")
    if(GROUP_SIZE EQUAL 1)
      # A case of its own: GoogleTest's skip marks the entry skipped. A group's entry passes when
      # its run does, whatever some of its cases skipped (CTest's skip would hide a failure).
      string(APPEND entries " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
    endif()
    string(APPEND entries ")\n")
  endif()
  set(group "")
  set(group_size 0)
endmacro()

foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    close_group(TRUE)
    set(suite "${CMAKE_MATCH_1}")
    set(group_number 0)
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    set(case "${CMAKE_MATCH_1}")
    if(suite MATCHES "(^|/)DISABLED_" OR case MATCHES "^DISABLED_")
      continue()
    endif()
    if(group_size EQUAL GROUP_SIZE)
      close_group(FALSE)
    endif()
    list(APPEND group "${suite}.${case}")
    math(EXPR group_size "${group_size} + 1")
  endif()
endforeach()
close_group(TRUE)
file(WRITE "${OUTPUT}" "${entries}")
