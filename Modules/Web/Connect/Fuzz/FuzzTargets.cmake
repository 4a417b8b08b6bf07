# What the session keeper reads from outside: an earlier installation's "values" file (the user
# identifier inside it) and the decimal numbers of the preferences. The first byte picks which;
# seeded with texts the engine's JSON writer and the keeper's own preference writer produce.
engine_add_fuzz_target(NAME ConnectValuesRead
  FUZZER ConnectValuesReadFuzzer.cc
  SEEDS ConnectValuesReadSeeds.cc
  LINK Connect
  MAX_LEN 4096)
