# Sounds the kit opens from any bytes: decoded whole, streamed, and as a sub-sound bank, then played
# for a few blocks on the no-sound output (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME SoundKitOpen
  FUZZER SoundKitOpenFuzzer.cc
  SEEDS SoundKitOpenSeeds.cc
  LINK SoundKit
  MAX_LEN 65536)
