# Stored block folders ("e", "s", "g") through DataBlock::Load, stored values through their reader
# and a configuration's "connect" value through its reader. The first byte picks which; seeded
# with the texts the pipeline's own writers produce.
engine_add_fuzz_target(NAME CloudBlockRead
  FUZZER CloudBlockReadFuzzer.cc
  SEEDS CloudBlockReadSeeds.cc
  LINK CloudServices
  MAX_LEN 16384)
