# The mesh filter's and mesh renderer's readers (binary and through their stored type trees), seeded
# by their own writers (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME MeshRendererRead
  FUZZER MeshRendererReadFuzzer.cc MeshRendererFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS MeshRendererReadSeeds.cc MeshRendererFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Rendering
  MAX_LEN 1024)
# The line renderer's readers (binary and through its stored type tree), then its strip built into
# exactly the counted vertices, seeded by its own writer.
engine_add_fuzz_target(NAME LineRendererRead
  FUZZER LineRendererReadFuzzer.cc LineRendererFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS LineRendererReadSeeds.cc LineRendererFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Rendering
  MAX_LEN 2048)
