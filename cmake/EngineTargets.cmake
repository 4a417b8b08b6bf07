# Helpers that give every subsystem the same shape: one static library built from
# the sources of its folder (Tests/ excluded), one GoogleTest executable from the
# Tests/ folders below it, and one benchmark program per area.

# Precompiled header of the test executables: GoogleTest and the standard headers it
# and most tests pull in, parsed once instead of in every test file. Built once and
# reused by every test executable. Only headers from outside the engine go in, so that
# editing an engine header never rebuilds it. The libraries have none: their files
# include little, and loading a large precompiled header made them slower to compile.
# The fuzz build turns it off, so it still checks that test-free code includes what it
# uses.
include(${CMAKE_CURRENT_LIST_DIR}/EngineBatchBuild.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/EngineLibraryGraph.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/EngineTestGroups.cmake)

option(ENGINE_PRECOMPILED_HEADERS "Precompile GoogleTest and the standard headers for the tests" ON)

# The optimisation of the test executables' own code, when it should differ from the
# engine libraries' (empty: the same). Compiling GoogleTest's expanded assertions is
# most of a test file's cost and optimising them checks nothing: the engine code under
# test keeps its build type's level, sanitizers and assertions. Under the sanitizers,
# unoptimised test code is checked at every access.
set(ENGINE_TEST_OPTIMIZATION "" CACHE STRING "Optimisation flag of the test files (e.g. -O0), empty for the build type's")

# The routed configuration is there for the engine's own allocators and assertions; the asan
# configuration builds and runs every test program. A program marked ALLOCATOR_NEUTRAL (the
# rendering family: shader authoring, devices, cameras, lighting, GI) reaches the allocators
# no differently from the asan run, so a build with ENGINE_ALLOCATOR_TESTS_ONLY leaves it out
# and spends its time on the programs whose results the allocators can change.
option(ENGINE_ALLOCATOR_TESTS_ONLY "Build only the test programs not marked ALLOCATOR_NEUTRAL" OFF)

# The optimisation of the engine libraries when it should differ from the build type's (empty: the
# same), except for those in ENGINE_HOT_LIBRARIES. The sanitizer build compiles at -Og: code
# generation is most of its build and -Og generates a third less than -O1; the libraries the tests
# spend their time in (containers and maths, the 2D solver, the managed runtime) keep -O1, so the
# tests run no slower.
set(ENGINE_LIBRARY_OPTIMIZATION "" CACHE STRING "Optimisation flag of the engine libraries but the hot ones, empty for the build type's")
set(ENGINE_HOT_LIBRARIES Core Physics2DSolver Kestrom CACHE STRING "Libraries that keep the build type's optimisation")

# The UndefinedBehaviorSanitizer checks left out of the test files' own code in a sanitizer build
# (empty: none). The pointer checks (null, alignment, dynamic type) instrument every member access
# of GoogleTest's expanded assertions and are a quarter of a test file's compile; a null or
# misaligned access in test code still faults under AddressSanitizer. The engine libraries keep
# every check, and the arithmetic checks stay in the tests too.
set(ENGINE_TEST_SANITIZER_SKIP "vptr,alignment,null" CACHE STRING "UBSan checks the test files' own code leaves out under ENGINE_SANITIZE")

function(engine_test_compile_options target)
  if(ENGINE_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE ${ENGINE_TEST_OPTIMIZATION})
  endif()
  if(ENGINE_SANITIZE AND ENGINE_TEST_SANITIZER_SKIP)
    target_compile_options(${target} PRIVATE -fno-sanitize=${ENGINE_TEST_SANITIZER_SKIP})
  endif()
endfunction()

function(engine_use_test_pch target)
  if(NOT ENGINE_PRECOMPILED_HEADERS)
    return()
  endif()
  # Created on first use, after the directory-wide flags exist, so the flags match.
  if(NOT TARGET EngineTestsPch)
    set(source ${CMAKE_BINARY_DIR}/EngineTestsPch.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// Anchor of the tests' shared precompiled header.\n")
    endif()
    add_library(EngineTestsPch OBJECT ${source})
    # The header is only reused by code compiled with the same flags.
    engine_test_compile_options(EngineTestsPch)
    target_link_libraries(EngineTestsPch PRIVATE GTest::gtest)
    target_precompile_headers(EngineTestsPch PRIVATE
      <gtest/gtest.h> <algorithm> <atomic> <cmath> <cstdint> <cstring> <functional> <map> <memory>
      <set> <string> <thread> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM EngineTestsPch)
endfunction()

# engine_add_library(NAME DIR <dirs...> [LINK <other libs...>] [EXCLUDE <regex...>])
# The engine libraries it depends on come from its line in cmake/EngineLibraries.cmake; LINK names
# only what lies outside the engine. Engine libraries are always linked whole (see
# engine_link_whole), so that the same library never appears once whole and once plain on a link
# line.
function(engine_add_library name)
  cmake_parse_arguments(ARG "" "" "DIR;LINK;EXCLUDE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "engine_add_library(${name}): unexpected '${ARG_UNPARSED_ARGUMENTS}' (engine "
                        "dependencies belong in cmake/EngineLibraries.cmake)")
  endif()
  engine_library_property(${name} DEPENDS depends)
  set(patterns)
  foreach(dir IN LISTS ARG_DIR)
    list(APPEND patterns ${dir}/*.cpp ${dir}/*.c ${dir}/*.h)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  list(FILTER sources EXCLUDE REGEX "/Tests/")
  foreach(rx IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${rx}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  if(ENGINE_LIBRARY_OPTIMIZATION AND NOT name IN_LIST ENGINE_HOT_LIBRARIES)
    target_compile_options(${name} PRIVATE ${ENGINE_LIBRARY_OPTIMIZATION})
  endif()
  if(ENGINE_BATCH_LIBRARIES)
    engine_use_batch_build(${name} ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  foreach(dep IN LISTS depends)
    target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
endfunction()

# Links static libraries whole, so that translation units that only register
# themselves from static initialisers are kept.
function(engine_link_whole target)
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()

# engine_add_tests(NAME DIR <dirs...> LINK <engine lib> [<other libs...>] [EXCLUDE <regex...>]
#                  [ALLOCATOR_NEUTRAL] [GROUP_SIZE <n>]): the library brings its own dependencies, its
# line in cmake/EngineLibraries.cmake the further engine libraries of its tests (TESTS); the other
# libraries are ones outside the engine's table. ALLOCATOR_NEUTRAL: see ENGINE_ALLOCATOR_TESTS_ONLY
# above. GROUP_SIZE: cases a process (cmake/EngineTestGroups.cmake).
function(engine_add_tests name)
  cmake_parse_arguments(ARG "ALLOCATOR_NEUTRAL" "GROUP_SIZE" "DIR;LINK;EXCLUDE" ${ARGN})
  if(NOT ENGINE_BUILD_TESTS OR (ARG_ALLOCATOR_NEUTRAL AND ENGINE_ALLOCATOR_TESTS_ONLY))
    return()
  endif()
  list(TRANSFORM ARG_DIR APPEND /*.cpp OUTPUT_VARIABLE patterns)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  list(FILTER sources INCLUDE REGEX "/Tests/")
  foreach(rx IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${rx}")
  endforeach()
  list(GET ARG_LINK 0 main_library)
  if(NOT sources OR NOT TARGET ${main_library})
    return()
  endif()
  engine_library_property(${main_library} TESTS test_libraries)
  add_executable(${name} ${sources})
  engine_test_compile_options(${name})
  engine_use_test_pch(${name})
  if(ENGINE_BATCH_TESTS)
    engine_use_batch_build(${name} ${sources})
  endif()
  engine_link_whole(${name} ${main_library} ${test_libraries})
  list(REMOVE_AT ARG_LINK 0)
  if(ARG_LINK)
    target_link_libraries(${name} PRIVATE ${ARG_LINK})
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  # CTest starts the executable once per test. A position-independent executable
  # spends a large part of each start relocating itself (hundreds of thousands of
  # relocations for a sanitized test executable); tests gain nothing from it.
  target_link_options(${name} PRIVATE -no-pie)
  if(ARG_GROUP_SIZE)
    engine_add_test_groups(${name} GROUP_SIZE ${ARG_GROUP_SIZE})
  else()
    engine_add_test_groups(${name})
  endif()
endfunction()

# engine_add_benchmark(NAME SOURCES <files...> LINK <engine libs...>)
function(engine_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  engine_link_whole(${name} ${ARG_LINK})
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main Threads::Threads)
endfunction()
