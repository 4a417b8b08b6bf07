# "Info.plist" and the embedded provisioning profile, read as property lists; seeded with the
# shapes bundles carry (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME PropertyList
  FUZZER PropertyListFuzzer.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  SEEDS PropertyListSeeds.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK Foundation
  MAX_LEN 8192)
