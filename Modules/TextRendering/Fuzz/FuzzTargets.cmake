# The font reader (binary and through a stored type tree), then the font's faces and glyphs 0 to 255:
# a font file's bytes reach FreeType here. Seeded by the font writer with a static font and a dynamic
# font over DejaVu Serif (read from the fonts package when the seeds are written; see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME FontRead
  FUZZER FontReadFuzzer.cc FontFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS FontReadSeeds.cc FontFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK TextRendering
  MAX_LEN 524288)

# Rich text: tag parsing, then layout and the managed generator's populate over a static font and a
# faceless dynamic font made in the fuzzer (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME RichText
  FUZZER RichTextFuzzer.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  SEEDS RichTextSeeds.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK TextRendering
  MAX_LEN 16384)

# The legacy GUI element readers (GUI texture, GUI text and GUI layer records, binary and through a
# stored type tree), then the texture's rectangle and grid and the text's layout and rectangles over
# a static font made in the fuzzer. Seeded by the elements' own writers.
engine_add_fuzz_target(NAME GUIElementRead
  FUZZER GUIElementReadFuzzer.cc GUIElementFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS GUIElementReadSeeds.cc GUIElementFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK TextRendering
  MAX_LEN 16384)
