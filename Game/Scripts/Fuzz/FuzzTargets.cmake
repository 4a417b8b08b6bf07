# The game's document readers (the first byte picks the reader), the outline split on random
# convex outlines and chords, and the game's JSON texts (saved progress, old saves, settings).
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
engine_add_fuzz_target(NAME GameJson
  FUZZER GameJsonFuzzer.cc
  SEEDS GameJsonSeeds.cc
  LINK GameScripts
  MAX_LEN 4096)
