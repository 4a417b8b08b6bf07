# A stored muscle clip behind its size, read by the binary or the converting reader (first byte),
# refused or played: 16 samples forward, then back.
engine_add_fuzz_target(NAME MuscleClipRead
  FUZZER MuscleClipReadFuzzer.cc
  SEEDS MuscleClipReadSeeds.cc
  LINK Motivra
  MAX_LEN 16384)
