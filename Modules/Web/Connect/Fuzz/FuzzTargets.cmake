# What the session keeper reads from outside: an earlier installation's "values" file (the user
# identifier inside it) and the decimal numbers of the preferences. The first byte picks which;
# seeded with texts the engine's JSON writer and the keeper's own preference writer produce.
engine_add_fuzz_target(NAME ConnectValuesRead
  FUZZER ConnectValuesReadFuzzer.cc
  SEEDS ConnectValuesReadSeeds.cc
  LINK Connect
  MAX_LEN 4096)

# The service's configuration document through the handlers of "connect", "analytics" and "prefs",
# as the connect client dispatches it; seeded with the shapes the service sends and some it should not.
engine_add_fuzz_target(NAME ServiceConfigRead
  FUZZER ServiceConfigReadFuzzer.cc
  SEEDS ServiceConfigReadSeeds.cc
  LINK Connect
  MAX_LEN 8192)
