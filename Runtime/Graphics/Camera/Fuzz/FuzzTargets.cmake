# The camera's readers (binary and through a stored type tree), seeded by its own writer
# (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME CameraRead
  FUZZER CameraReadFuzzer.cc CameraFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS CameraReadSeeds.cc CameraFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Rendering
  MAX_LEN 1024)
