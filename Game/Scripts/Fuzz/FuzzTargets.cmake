# The game's document readers (the first byte picks the reader), and the outline split on random
# convex outlines and chords.
engine_add_fuzz_target(NAME GameXml
  FUZZER GameXmlFuzzer.cc
  SEEDS GameXmlSeeds.cc
  LINK GameScripts
  MAX_LEN 4096)
engine_add_fuzz_target(NAME OutlineOps
  FUZZER OutlineOpsFuzzer.cc
  SEEDS OutlineOpsSeeds.cc
  LINK GameScripts
  MAX_LEN 256)
