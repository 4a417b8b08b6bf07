# The serialized-file reader, seeded by the serialized-file writer (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME SerializedFile
  FUZZER SerializedFileFuzzer.cc FuzzClasses.cc
  SEEDS SerializedFileSeeds.cc FuzzClasses.cc
  LINK Serialize
  MAX_LEN 16384)
