# The material's stored record (binary and through its type tree), seeded by the material writer
# with small materials: empty, with saved values of every kind, tag overrides, disabled passes and
# keywords (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME MaterialRead
  FUZZER MaterialReadFuzzer.cc ../../Shaders/Fuzz/ShaderFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS MaterialReadSeeds.cc ../../Shaders/Fuzz/ShaderFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Graphics
  MAX_LEN 65536)
