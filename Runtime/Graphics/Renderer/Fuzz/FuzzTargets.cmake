# The mesh filter's and mesh renderer's readers (binary and through their stored type trees), seeded
# by their own writers (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME MeshRendererRead
  FUZZER MeshRendererReadFuzzer.cc MeshRendererFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS MeshRendererReadSeeds.cc MeshRendererFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Rendering
  MAX_LEN 1024)
