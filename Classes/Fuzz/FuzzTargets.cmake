# The player executable's switches (see cmake/EngineFuzz.cmake). The parser's own source is compiled
# in, so the fuzzer does not build the whole shell under clang.
engine_add_fuzz_target(NAME PlayerSwitches
  FUZZER PlayerSwitchesFuzzer.cc ../PlayerOptions.cpp ../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  SEEDS PlayerSwitchesSeeds.cc ../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK Core
  MAX_LEN 4096)
