# Rich text: tag parsing, then layout and the managed generator's populate over a static font and a
# faceless dynamic font made in the fuzzer (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME RichText
  FUZZER RichTextFuzzer.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  SEEDS RichTextSeeds.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK TextRendering
  MAX_LEN 16384)
