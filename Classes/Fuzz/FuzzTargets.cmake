# The player executable's switches (see cmake/EngineFuzz.cmake). The parser's own source is compiled
# in, so the fuzzer does not build the whole shell under clang.
engine_add_fuzz_target(NAME PlayerSwitches
  FUZZER PlayerSwitchesFuzzer.cc ../PlayerOptions.cpp ../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  SEEDS PlayerSwitchesSeeds.cc ../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK Core
  MAX_LEN 4096)
# Every class the player links, read from bytes and destroyed, seeded by each class's own writer. It
# needs the whole shell's libraries, and the engine started as the player starts it.
engine_add_fuzz_target(NAME ClassRead
  FUZZER ClassReadFuzzer.cc ClassFuzzSupport.cc ../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS ClassReadSeeds.cc ClassFuzzSupport.cc ../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Shell
  MAX_LEN 16384)
