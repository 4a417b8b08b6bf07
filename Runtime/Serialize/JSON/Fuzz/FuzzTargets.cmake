# The JSON reader, seeded by the JSON writer and a few hand-written texts the
# writer never produces (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME JSONRead
  FUZZER JSONReadFuzzer.cc
  SEEDS JSONReadSeeds.cc
  LINK Transfer
  MAX_LEN 8192)
