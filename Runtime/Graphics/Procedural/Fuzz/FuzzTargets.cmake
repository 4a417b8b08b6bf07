# The procedural material's and texture's stored records (binary and through their type trees),
# seeded by their writers; and the cache files' reader, seeded with files of several formats
# (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME ProceduralMaterialRead
  FUZZER ProceduralMaterialReadFuzzer.cc ProceduralFuzzSupport.cc ../../Shaders/Fuzz/ShaderFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS ProceduralMaterialReadSeeds.cc ProceduralFuzzSupport.cc ../../Shaders/Fuzz/ShaderFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Procedural
  MAX_LEN 65536)
engine_add_fuzz_target(NAME ProceduralCacheFile
  FUZZER ProceduralCacheFileFuzzer.cc ProceduralFuzzSupport.cc
  SEEDS ProceduralCacheFileSeeds.cc ProceduralFuzzSupport.cc
  LINK Procedural
  MAX_LEN 65536)
