# The camera's readers (binary and through a stored type tree), seeded by its own writer
# (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME CameraRead
  FUZZER CameraReadFuzzer.cc CameraFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS CameraReadSeeds.cc CameraFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Rendering
  MAX_LEN 1024)

# The command-buffer executor over an arbitrary stream on the null device, seeded by the stream
# writer with draws, targets and temporaries, globals and an unknown kind.
engine_add_fuzz_target(NAME CommandBufferExecute
  FUZZER CommandBufferExecuteFuzzer.cc CommandBufferFuzzSupport.cc
  SEEDS CommandBufferExecuteSeeds.cc
  LINK Rendering
  MAX_LEN 4096)
