# The 2D physics records read from bytes (binary and through their stored type trees), checked as
# after loading, then built: colliders make their solver shapes on a body beside a ground box
# (box tiling, polygon tessellation and outline unions included) and the world takes a step;
# bodies join a game object with colliders and are stepped; settings are installed and a small
# scene is stepped with them. Seeded by the records' own writers.
engine_add_fuzz_target(NAME Physics2DRead
  FUZZER Physics2DReadFuzzer.cc Physics2DFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS Physics2DReadSeeds.cc Physics2DFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Physics2D
  MAX_LEN 65536)
