# The serialized-file fuzzer and its seed writer. Not part of the engine's own
# build: scripts/fuzz passes this file as CMAKE_PROJECT_INCLUDE to a clang
# configuration, and the targets are added once the engine's libraries exist.
set(SERIALIZE_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

function(engine_add_serialize_fuzz_targets)
  add_executable(SerializedFileFuzzer ${SERIALIZE_FUZZ_DIR}/SerializedFileFuzzer.cc ${SERIALIZE_FUZZ_DIR}/FuzzClasses.cc)
  engine_link_whole(SerializedFileFuzzer Serialize)
  target_link_options(SerializedFileFuzzer PRIVATE -fsanitize=fuzzer)
  add_executable(SerializedFileSeeds ${SERIALIZE_FUZZ_DIR}/SerializedFileSeeds.cc ${SERIALIZE_FUZZ_DIR}/FuzzClasses.cc)
  engine_link_whole(SerializedFileSeeds Serialize)
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL engine_add_serialize_fuzz_targets)
