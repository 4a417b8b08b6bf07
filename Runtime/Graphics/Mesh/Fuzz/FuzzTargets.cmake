# The mesh readers (binary and through a stored type tree), seeded by the mesh writer
# (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME MeshRead
  FUZZER MeshReadFuzzer.cc MeshFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS MeshReadSeeds.cc MeshFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Graphics
  MAX_LEN 16384)
