# Helpers that give every subsystem the same shape: one static library built from
# the sources of its folder (Tests/ excluded), one GoogleTest executable from the
# Tests/ folders below it, and one benchmark program per area.

# engine_add_library(NAME DIR <dir> [DEPENDS <engine libs...>] [LINK <other libs...>] [EXCLUDE <regex...>])
# Engine libraries are always linked whole (see engine_link_whole), so that the
# same library never appears once whole and once plain on a link line.
function(engine_add_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPENDS;LINK;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${ARG_DIR}/*.cpp ${ARG_DIR}/*.c ${ARG_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/Tests/")
  foreach(rx IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${rx}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  foreach(dep IN LISTS ARG_DEPENDS)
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

# engine_add_tests(NAME DIR <dir> LINK <engine lib> [EXCLUDE <regex...>]): the library
# brings its own dependencies.
function(engine_add_tests name)
  if(NOT ENGINE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR" "LINK;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  list(FILTER sources INCLUDE REGEX "/Tests/")
  foreach(rx IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${rx}")
  endforeach()
  list(GET ARG_LINK 0 main_library)
  if(NOT sources OR NOT TARGET ${main_library})
    return()
  endif()
  add_executable(${name} ${sources})
  engine_link_whole(${name} ${ARG_LINK})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ENGINE_TEST_FIXTURES=${CMAKE_SOURCE_DIR}")
endfunction()

# engine_add_benchmark(NAME SOURCES <files...> LINK <engine libs...>)
function(engine_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  engine_link_whole(${name} ${ARG_LINK})
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main Threads::Threads)
endfunction()
