# The archive reader, and the archive mounted as a folder of the file system, both
# seeded with one archive of every layout the archive writer knows (see
# cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME Archive
  FUZZER ArchiveFuzzer.cc
  SEEDS ArchiveSeeds.cc
  LINK ArchiveWriter
  MAX_LEN 16384)
engine_add_fuzz_target(NAME ArchiveMount
  FUZZER ArchiveMountFuzzer.cc
  SEEDS ArchiveSeeds.cc
  LINK ArchiveWriter
  MAX_LEN 16384)
