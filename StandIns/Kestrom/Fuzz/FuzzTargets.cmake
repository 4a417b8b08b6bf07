# "global-metadata.dat", seeded by the metadata writer (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME GlobalMetadata
  FUZZER GlobalMetadataFuzzer.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  SEEDS GlobalMetadataSeeds.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK Kestrom
  MAX_LEN 8192)
