# The headless screen's input scripts (see cmake/EngineFuzz.cmake). The reader's own source is
# compiled in, so the fuzzer does not build the window kit and SDL under clang.
engine_add_fuzz_target(NAME InputScript
  FUZZER InputScriptFuzzer.cc ../InputScript.cpp ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  SEEDS InputScriptSeeds.cc ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK Core
  MAX_LEN 8192)
