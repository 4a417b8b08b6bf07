# The lighting data readers (binary and through a stored type tree), seeded by their own writers
# (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME LightingDataRead
  FUZZER LightingDataReadFuzzer.cc LightingDataFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS LightingDataReadSeeds.cc LightingDataFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Lighting
  MAX_LEN 8192)

# The quality and graphics settings readers, then the repair and application of what they read.
engine_add_fuzz_target(NAME SettingsRead
  FUZZER SettingsReadFuzzer.cc SettingsFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS SettingsReadSeeds.cc SettingsFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Graphics
  MAX_LEN 8192)
