# The player on the demo bundle with the bytes as its first scene: loaded, awoken and activated, three
# frames on the null device, then the whole cleanup. Seeded with the demo's own first scene.
engine_add_fuzz_target(NAME SceneLoad
  FUZZER SceneLoadFuzzer.cc SceneFuzzSupport.cc
  SEEDS SceneLoadSeeds.cc SceneFuzzSupport.cc
  LINK DemoData
  MAX_LEN 131072)
