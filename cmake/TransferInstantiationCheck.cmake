# Every Transfer template defined out of its class in a source file is instantiated explicitly in
# that file. Other files see only the declaration and link against the instantiations; the ones
# the file happens to make for its own callers exist only at the optimisation levels that do not
# inline them, so a build type other than the test configurations' would fail to link.
# Included from the root CMakeLists.txt it registers the "TransferInstantiations" test and the
# tests of the check itself; run as a script (cmake -DENGINE_ROOT=<root> -P
# cmake/TransferInstantiationCheck.cmake) it checks the sources below <root>.
# A definition counts as instantiated when the file has "template void T::Transfer" or names T in
# one of the macros that instantiate it for the visitors.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  if(ENGINE_BUILD_TESTS)
    add_test(NAME TransferInstantiations
             COMMAND ${CMAKE_COMMAND} -DENGINE_ROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_FILE})
    set(fixtures ${CMAKE_CURRENT_LIST_DIR}/Tests/Fixtures)
    foreach(case InstantiationMissing InstantiationsPresent)
      add_test(NAME TransferInstantiations.${case}
               COMMAND ${CMAKE_COMMAND} -DCASE=${case} -DFIXTURES=${fixtures} -DCHECK=${CMAKE_CURRENT_LIST_FILE}
                       -P ${CMAKE_CURRENT_LIST_DIR}/Tests/TransferInstantiationCheckCases.cmake)
    endforeach()
  endif()
  return()
endif()

cmake_minimum_required(VERSION 3.25)
if(NOT ENGINE_ROOT)
  get_filename_component(ENGINE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
get_filename_component(ENGINE_ROOT "${ENGINE_ROOT}" ABSOLUTE)

set(instantiating_macros INSTANTIATE_TRANSFER_FOR_ALL_VISITORS IMPLEMENT_OBJECT_SERIALIZE
                         INSTANTIATE_SERIALIZED_RECORD_TRANSFER)
string(JOIN "|" macro_pattern ${instantiating_macros})
set(identifier "[A-Za-z_][A-Za-z0-9_]*")
set(definition_pattern
    "^template <(class|typename) (${identifier})> void ((${identifier}::)*${identifier})::Transfer\\(${identifier}& ${identifier}\\)$")

set(globs "")
foreach(folder Runtime Modules Classes Platforms StandIns Tools Benchmarks)
  foreach(ext cpp cc)
    list(APPEND globs "${ENGINE_ROOT}/${folder}/*.${ext}")
  endforeach()
endforeach()
file(GLOB_RECURSE sources RELATIVE "${ENGINE_ROOT}" ${globs})
list(SORT sources)

set(failures 0)
set(definitions 0)
foreach(source IN LISTS sources)
  file(STRINGS "${ENGINE_ROOT}/${source}" defined REGEX "${definition_pattern}")
  if(NOT defined)
    continue()
  endif()
  file(STRINGS "${ENGINE_ROOT}/${source}" instantiations
       REGEX "^[ \t]*((${macro_pattern})\\([A-Za-z0-9_:]+\\)|template void [A-Za-z0-9_:]+::Transfer[<(])")
  foreach(line IN LISTS defined)
    string(REGEX MATCH "${definition_pattern}" _ "${line}")
    set(type "${CMAKE_MATCH_3}")
    math(EXPR definitions "${definitions} + 1")
    set(found FALSE)
    foreach(instantiation IN LISTS instantiations)
      if(instantiation MATCHES "^[ \t]*(${macro_pattern})\\(([A-Za-z0-9_:]+)\\)")
        if(CMAKE_MATCH_2 STREQUAL type)
          set(found TRUE)
        endif()
      elseif(instantiation MATCHES "^[ \t]*template void ([A-Za-z0-9_:]+)::Transfer[<(]")
        if(CMAKE_MATCH_1 STREQUAL type)
          set(found TRUE)
        endif()
      endif()
    endforeach()
    if(NOT found)
      message("${source}: ${type}::Transfer is defined here but not instantiated explicitly; add "
              "INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(${type}) after its definition")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "transfer instantiation check: ${failures} of ${definitions} definitions not instantiated")
endif()
message(STATUS "transfer instantiation check: ${definitions} definitions instantiated explicitly")
