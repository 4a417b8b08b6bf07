# The GI data files: the eight readers and the page-cached stream under them, seeded with the files
# the GI data writer makes for one system and one probe set (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME GIDataRead
  FUZZER GIDataReadFuzzer.cc GIDataFuzzSupport.cc
  SEEDS GIDataReadSeeds.cc GIDataFuzzSupport.cc
  LINK GIDataWriter
  MAX_LEN 16384)
