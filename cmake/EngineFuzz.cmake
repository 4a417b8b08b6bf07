# The libFuzzer build (scripts/fuzz passes this file as CMAKE_PROJECT_INCLUDE to a
# clang configuration). Every file named FuzzTargets.cmake in a Fuzz/ folder of the
# tree is included; it declares its targets with engine_add_fuzz_target, so a new
# reader of outside data gets fuzzed by adding such a folder, without touching the
# script. Fuzz sources end in .cc so that the library and test globs (*.cpp) leave
# them out: they bring libFuzzer's entry points or a main of their own.
#
# engine_add_fuzz_target(NAME <name> FUZZER <sources...> LINK <engine libs...>
#                        [SEEDS <sources...>] [MAX_LEN <bytes>])
# builds <name>Fuzzer and, with SEEDS, <name>Seeds, a program that writes the seed
# corpus into the folder given as its only argument (with the engine's own writers
# where the engine has one; Runtime/Core/Fuzz/FuzzSeedFiles.h writes the files, and is built
# into every fuzzer and seed program). Sources
# are relative to the FuzzTargets.cmake folder.
# Exceptions for third-party code that sanitizers report but the engine cannot change.
add_compile_options(-fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/FuzzSanitizerIgnore.txt)

set(ENGINE_FUZZ_MANIFEST ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
file(WRITE ${ENGINE_FUZZ_MANIFEST} "")

function(engine_add_fuzz_target)
  cmake_parse_arguments(ARG "" "NAME;MAX_LEN" "FUZZER;SEEDS;LINK" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_FUZZER OR NOT ARG_LINK)
    message(FATAL_ERROR "engine_add_fuzz_target needs NAME, FUZZER and LINK")
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  set(dir ${CMAKE_CURRENT_LIST_DIR})
  list(TRANSFORM ARG_FUZZER PREPEND ${dir}/)
  list(TRANSFORM ARG_SEEDS PREPEND ${dir}/)
  set_property(GLOBAL APPEND PROPERTY ENGINE_FUZZ_TARGETS ${ARG_NAME})
  set_property(GLOBAL PROPERTY ENGINE_FUZZ_${ARG_NAME}_FUZZER ${ARG_FUZZER})
  set_property(GLOBAL PROPERTY ENGINE_FUZZ_${ARG_NAME}_SEEDS ${ARG_SEEDS})
  set_property(GLOBAL PROPERTY ENGINE_FUZZ_${ARG_NAME}_LINK ${ARG_LINK})
  file(APPEND ${ENGINE_FUZZ_MANIFEST} "${ARG_NAME} ${ARG_MAX_LEN}\n")
endfunction()

# Runs once the whole tree is configured: the engine's libraries exist only then.
function(engine_create_fuzz_targets)
  get_property(names GLOBAL PROPERTY ENGINE_FUZZ_TARGETS)
  foreach(name IN LISTS names)
    get_property(fuzzer GLOBAL PROPERTY ENGINE_FUZZ_${name}_FUZZER)
    get_property(seeds GLOBAL PROPERTY ENGINE_FUZZ_${name}_SEEDS)
    get_property(link GLOBAL PROPERTY ENGINE_FUZZ_${name}_LINK)
    add_executable(${name}Fuzzer ${fuzzer} ${CMAKE_SOURCE_DIR}/Runtime/Core/Fuzz/FuzzSeedFiles.cc)
    engine_link_whole(${name}Fuzzer ${link})
    target_link_options(${name}Fuzzer PRIVATE -fsanitize=fuzzer)
    if(seeds)
      add_executable(${name}Seeds ${seeds} ${CMAKE_SOURCE_DIR}/Runtime/Core/Fuzz/FuzzSeedFiles.cc)
      engine_link_whole(${name}Seeds ${link})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL engine_create_fuzz_targets)

file(GLOB top_folders LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/*)
foreach(folder IN LISTS top_folders)
  get_filename_component(folder_name ${folder} NAME)
  if(NOT IS_DIRECTORY ${folder} OR folder_name MATCHES "^(build|\\.)")
    continue()
  endif()
  file(GLOB_RECURSE target_files ${folder}/FuzzTargets.cmake)
  list(FILTER target_files INCLUDE REGEX "/Fuzz/FuzzTargets\\.cmake$")
  list(SORT target_files)
  foreach(target_file IN LISTS target_files)
    include(${target_file})
  endforeach()
endforeach()
