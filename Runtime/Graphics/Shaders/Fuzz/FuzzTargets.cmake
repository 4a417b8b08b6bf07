# The shader's stored record (binary and through its type tree), seeded by the shader writer with
# the records the shader tests build (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME ShaderRead
  FUZZER ShaderReadFuzzer.cc ShaderFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS ShaderReadSeeds.cc ShaderFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Graphics
  MAX_LEN 65536)
# Program data blocks: the entry table, the binary sub-program parse and the run-time variants
# made from it, seeded with the authoring library's blocks of every platform and record kind.
# The authoring library brings the graphics library with it.
engine_add_fuzz_target(NAME ShaderProgramData
  FUZZER ShaderProgramDataFuzzer.cc
  SEEDS ShaderProgramDataSeeds.cc
  LINK ShaderAuthoring
  MAX_LEN 65536)
