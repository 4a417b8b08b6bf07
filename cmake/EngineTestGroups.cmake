# CTest entries of a test executable: its cases in groups of up to ENGINE_TEST_GROUP_SIZE
# consecutive cases of one suite, one process a group. A process per case spent about a
# quarter of the test time starting sanitized executables (their static initialisers and
# the sanitizers' own start); a group shares the start and still names where a failure is
# ("asan:ArenaTest" for a whole suite, "asan:ArenaTest/2" for its second group when the
# suite is larger). Executables whose cases must each have a process of their own (the
# player runs, whose cases share state through the process) pass GROUP_SIZE 1.
#
# As with gtest_discover_tests, the executable lists its cases after it is linked and the
# list becomes a CTest file the build folder's tests include; before the first build a
# placeholder entry says the executable is not built.
set(ENGINE_TEST_GROUP_SIZE 8 CACHE STRING "Test cases of one suite run by one process")
set(ENGINE_TEST_GROUPS_WRITER ${CMAKE_CURRENT_LIST_DIR}/EngineTestGroupsWrite.cmake)

# engine_add_test_groups(<target> [GROUP_SIZE <n>])
function(engine_add_test_groups target)
  cmake_parse_arguments(ARG "" "GROUP_SIZE" "" ${ARGN})
  if(NOT ARG_GROUP_SIZE)
    set(ARG_GROUP_SIZE ${ENGINE_TEST_GROUP_SIZE})
  endif()
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D "EXECUTABLE=$<TARGET_FILE:${target}>" -D "OUTPUT=${tests_file}"
            -D "PREFIX=${ENGINE_TEST_CONFIGURATION}:" -D "GROUP_SIZE=${ARG_GROUP_SIZE}"
            -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}" -D "FIXTURES=${CMAKE_SOURCE_DIR}"
            -P ${ENGINE_TEST_GROUPS_WRITER}
    BYPRODUCTS ${tests_file}
    VERBATIM)
  file(WRITE ${include_file}
       "if(EXISTS \"${tests_file}\")\n  include(\"${tests_file}\")\nelse()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
