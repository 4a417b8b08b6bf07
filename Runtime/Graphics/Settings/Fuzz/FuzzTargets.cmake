# The lighting data readers (binary and through a stored type tree), seeded by their own writers
# (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME LightingDataRead
  FUZZER LightingDataReadFuzzer.cc LightingDataFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS LightingDataReadSeeds.cc LightingDataFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Lighting
  MAX_LEN 8192)
