# The light component's readers (binary and through a stored type tree), seeded by its own writer
# (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME LightRead
  FUZZER LightReadFuzzer.cc LightFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS LightReadSeeds.cc LightFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Lighting
  MAX_LEN 4096)
