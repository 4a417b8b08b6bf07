# Reads the library table (cmake/EngineLibraries.cmake below ENGINE_LIBRARY_ROOT, else below this
# file's root) into global properties, for the build and for the include check alike:
#   ENGINE_LIBRARIES                      the libraries in table order
#   ENGINE_LIBRARY_<name>_FOLDERS         its folders
#   ENGINE_LIBRARY_<name>_DEPENDS         its direct dependencies
#   ENGINE_LIBRARY_<name>_TESTS           the further libraries of its tests
#   ENGINE_LIBRARY_<name>_REACH           itself and every library reachable through DEPENDS
#   ENGINE_LIBRARY_<name>_TEST_REACH      that and what its TESTS reach
# A table fault (an unknown or later-listed dependency, a library listed twice) stops with an error
# that names the row.
include_guard(GLOBAL)

# Sets <out> to <owner>, the libraries after <fault> and every library their reaches hold. Each of
# those must be listed already; else the table's fault is "<owner> <fault> <library>".
function(engine_library_reach out owner fault)
  get_property(known GLOBAL PROPERTY ENGINE_LIBRARIES)
  set(reach ${owner} ${ARGN})
  foreach(library IN LISTS ARGN)
    if(NOT library IN_LIST known)
      message(FATAL_ERROR "library table: ${owner} ${fault} ${library}")
    endif()
    get_property(library_reach GLOBAL PROPERTY ENGINE_LIBRARY_${library}_REACH)
    list(APPEND reach ${library_reach})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set(${out} "${reach}" PARENT_SCOPE)
endfunction()

function(engine_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPENDS;TESTS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "library table: ${name}: unexpected '${ARG_UNPARSED_ARGUMENTS}'")
  endif()
  get_property(known GLOBAL PROPERTY ENGINE_LIBRARIES)
  if(name IN_LIST known)
    message(FATAL_ERROR "library table: ${name} is listed twice")
  endif()
  if(NOT ARG_FOLDERS)
    message(FATAL_ERROR "library table: ${name} names no folder")
  endif()
  # Each dependency is listed above, so the graph has no cycle and the reach of every dependency is
  # already known.
  engine_library_reach(reach ${name} "depends on a library not listed above it:" ${ARG_DEPENDS})
  set(folders "")
  foreach(folder IN LISTS ARG_FOLDERS)
    string(REGEX REPLACE "/+$" "" folder "${folder}")
    list(APPEND folders "${folder}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ENGINE_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY ENGINE_LIBRARY_${name}_FOLDERS ${folders})
  set_property(GLOBAL PROPERTY ENGINE_LIBRARY_${name}_DEPENDS ${ARG_DEPENDS})
  set_property(GLOBAL PROPERTY ENGINE_LIBRARY_${name}_TESTS ${ARG_TESTS})
  set_property(GLOBAL PROPERTY ENGINE_LIBRARY_${name}_REACH ${reach})
endfunction()

if(NOT ENGINE_LIBRARY_ROOT)
  get_filename_component(ENGINE_LIBRARY_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
set(ENGINE_LIBRARY_TABLE "${ENGINE_LIBRARY_ROOT}/cmake/EngineLibraries.cmake")
if(NOT EXISTS "${ENGINE_LIBRARY_TABLE}")
  message(FATAL_ERROR "library table: ${ENGINE_LIBRARY_TABLE} not found")
endif()
set_property(GLOBAL PROPERTY ENGINE_LIBRARIES "")
include("${ENGINE_LIBRARY_TABLE}")

# Test dependencies may name libraries listed below (a writer that sits on the library it tests).
get_property(_engine_libraries GLOBAL PROPERTY ENGINE_LIBRARIES)
foreach(_engine_library IN LISTS _engine_libraries)
  get_property(_engine_tests GLOBAL PROPERTY ENGINE_LIBRARY_${_engine_library}_TESTS)
  engine_library_reach(_engine_reach ${_engine_library} "tests a library that is not listed:" ${_engine_library}
                       ${_engine_tests})
  set_property(GLOBAL PROPERTY ENGINE_LIBRARY_${_engine_library}_TEST_REACH ${_engine_reach})
endforeach()

# Sets <out> to a listed library's property <what> (DEPENDS, TESTS, ...); an unlisted library is an
# error, so that no library links what the table does not say.
function(engine_library_property name what out)
  get_property(known GLOBAL PROPERTY ENGINE_LIBRARIES)
  if(NOT name IN_LIST known)
    message(FATAL_ERROR "${name} is not in the library table (${ENGINE_LIBRARY_TABLE}): add a line for it")
  endif()
  get_property(value GLOBAL PROPERTY ENGINE_LIBRARY_${name}_${what})
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
