# The audio clip reader (binary and through a stored type tree), then the clip loaded the way loading
# does it: opened on the loading thread and integrated at awake, or at awake, with its resource file
# (the rest of the input) opened by the sound kit; then a channel played for a few blocks.
engine_add_fuzz_target(NAME AudioClipRead
  FUZZER AudioClipReadFuzzer.cc AudioClipFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS AudioClipReadSeeds.cc AudioClipFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Audio
  MAX_LEN 65536)

# The audio source reader: the binary reader, or the type-tree reader over a current, a version-2 or a
# version-1 record; then the repairs and a refresh of the parameters.
engine_add_fuzz_target(NAME AudioSourceRead
  FUZZER AudioSourceReadFuzzer.cc AudioSourceFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS AudioSourceReadSeeds.cc AudioSourceFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Audio
  MAX_LEN 4096)
