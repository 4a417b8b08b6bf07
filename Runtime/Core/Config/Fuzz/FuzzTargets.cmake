# The boot configuration's line reader and the command line (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME BootConfig
  FUZZER BootConfigFuzzer.cc ConfigFuzzSupport.cc
  SEEDS BootConfigSeeds.cc ConfigFuzzSupport.cc
  LINK Core
  MAX_LEN 8192)
engine_add_fuzz_target(NAME CommandLine
  FUZZER CommandLineFuzzer.cc ConfigFuzzSupport.cc
  SEEDS CommandLineSeeds.cc ConfigFuzzSupport.cc
  LINK Core
  MAX_LEN 4096)
