# The archive fuzzer and its seed writer. Not part of the engine's own build: the
# fuzz script passes this file as CMAKE_PROJECT_INCLUDE to a clang configuration,
# and the targets are added once the engine's libraries exist.
set(ARCHIVE_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

function(engine_add_archive_fuzz_targets)
  add_executable(ArchiveFuzzer ${ARCHIVE_FUZZ_DIR}/ArchiveFuzzer.cc)
  engine_link_whole(ArchiveFuzzer FileSystem)
  target_link_options(ArchiveFuzzer PRIVATE -fsanitize=fuzzer)
  add_executable(ArchiveSeeds ${ARCHIVE_FUZZ_DIR}/ArchiveSeeds.cc)
  engine_link_whole(ArchiveSeeds ArchiveWriter)
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL engine_add_archive_fuzz_targets)
