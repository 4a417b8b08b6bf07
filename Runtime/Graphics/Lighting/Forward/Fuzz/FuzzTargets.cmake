# The projector's and reflection probe's readers (binary and through a stored type tree), seeded by
# their own writers (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME ProbeRead
  FUZZER ProbeReadFuzzer.cc ProbeFuzzSupport.cc ../../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS ProbeReadSeeds.cc ProbeFuzzSupport.cc ../../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Rendering
  MAX_LEN 2048)
