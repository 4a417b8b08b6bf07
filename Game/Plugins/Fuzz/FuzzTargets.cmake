# A tween event component's saved argument lists as scene data gives them, loaded, saved and loaded.
engine_add_fuzz_target(NAME TweenEventArguments
  FUZZER TweenEventArgumentsFuzzer.cc TweenEventRecords.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  SEEDS TweenEventArgumentsSeeds.cc TweenEventRecords.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK GamePlugins
  MAX_LEN 4096)
