# The shader's stored record (binary and through its type tree), seeded by the shader writer with
# the records the shader tests build (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME ShaderRead
  FUZZER ShaderReadFuzzer.cc ShaderFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS ShaderReadSeeds.cc ShaderFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Graphics
  MAX_LEN 65536)
