# The JSON reader's fuzzer. Not part of the engine's own build: scripts/fuzz
# passes this file as CMAKE_PROJECT_INCLUDE to a clang configuration, and the
# target is added once the engine's libraries exist.
# Seed texts for the corpus are in Seeds/ beside this file.
set(JSON_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(JSON_FUZZ_SEEDS_DIR ${CMAKE_CURRENT_LIST_DIR}/Seeds)

function(engine_add_json_fuzz_targets)
  add_executable(JSONReadFuzzer ${JSON_FUZZ_DIR}/JSONReadFuzzer.cc)
  engine_link_whole(JSONReadFuzzer Transfer)
  target_link_options(JSONReadFuzzer PRIVATE -fsanitize=fuzzer)
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL engine_add_json_fuzz_targets)
