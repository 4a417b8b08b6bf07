# The sprite readers (binary and through a stored type tree, current and version 1
# render data, atlases, sprite renderers), seeded by the sprite writer (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME SpriteRead
  FUZZER SpriteReadFuzzer.cc SpriteFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS SpriteReadSeeds.cc SpriteFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Rendering
  MAX_LEN 16384)
