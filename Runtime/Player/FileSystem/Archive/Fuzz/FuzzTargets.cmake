# The archive reader, seeded with one archive of every layout the archive writer
# knows (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME Archive
  FUZZER ArchiveFuzzer.cc
  SEEDS ArchiveSeeds.cc
  LINK ArchiveWriter
  MAX_LEN 16384)
