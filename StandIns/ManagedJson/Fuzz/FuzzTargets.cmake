# JSON text and the binary form read into the sample records, seeded by the package's own writers.
engine_add_fuzz_target(NAME JsonText
  FUZZER JsonTextFuzzer.cc SampleRecordReading.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  SEEDS JsonTextSeeds.cc SampleRecordReading.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK GamePlugins
  MAX_LEN 8192)
engine_add_fuzz_target(NAME JsonBinary
  FUZZER JsonBinaryFuzzer.cc SampleRecordReading.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  SEEDS JsonBinarySeeds.cc SampleRecordReading.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK GamePlugins
  MAX_LEN 8192)
