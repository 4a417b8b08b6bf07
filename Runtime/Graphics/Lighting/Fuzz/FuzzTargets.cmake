# The light component's readers (binary and through a stored type tree), seeded by its own writer
# (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME LightRead
  FUZZER LightReadFuzzer.cc LightFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS LightReadSeeds.cc LightFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Lighting
  MAX_LEN 4096)

# The light probes' reader followed by the cell walk and a proxy volume's fill over what it read, seeded
# by the asset's own writer with probe grids.
engine_add_fuzz_target(NAME LightProbeWalk
  FUZZER LightProbeWalkFuzzer.cc ../../Settings/Fuzz/LightingDataFuzzSupport.cc
         ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS LightProbeWalkSeeds.cc ../../Settings/Fuzz/LightingDataFuzzSupport.cc
        ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Lighting
  MAX_LEN 16384)
