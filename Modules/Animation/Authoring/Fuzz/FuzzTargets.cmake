# A stored animation clip read by the binary or the converting reader (the converting one through
# the current tree or one of an older clip version), with and without its packed rotation curves,
# then loaded, its range taken and 32 samples of every curve and of its muscle clip played, its
# events fired across the range, its animation set built and its root motion evaluated at 16 steps.
# Seeded by clips the authoring library makes.
engine_add_fuzz_target(NAME AnimationClipRead
  FUZZER AnimationClipReadFuzzer.cc AnimationClipFuzzSupport.cc ../../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS AnimationClipReadSeeds.cc AnimationClipFuzzSupport.cc ../../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK AnimationAuthoring
  MAX_LEN 65536)

# A stored controller constant by either reader (first byte), refused unless valid, then played:
# memory and workspace made, 60 rounds of transition tests and blend-tree evaluations. Seeded by
# the hand-built test controller and by controllers the authoring library compiles.
engine_add_fuzz_target(NAME ControllerConstantRead
  FUZZER ControllerConstantReadFuzzer.cc
  SEEDS ControllerConstantReadSeeds.cc
  LINK AnimationAuthoring
  MAX_LEN 16384)

# A stored legacy Animation component by the binary reader or the type-tree reader (the current
# tree or a version-2 one under the old field names), then played on a rig with an authored clip:
# 30 updates with event handlers that move the time, reverse, stop or queue the play, the states'
# network snapshot round trip, and the rest of the input read as a peer's snapshot. Seeded by
# components of each wrap mode, culling type and update list.
engine_add_fuzz_target(NAME AnimationRead
  FUZZER AnimationReadFuzzer.cc AnimationReadFuzzSupport.cc
         ../../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS AnimationReadSeeds.cc AnimationReadFuzzSupport.cc
        ../../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK AnimationAuthoring
  MAX_LEN 4096)

# A stored animator controller by the binary or the converting reader (first byte): its constant,
# name table, clips, behaviour ranges and flag, refused constants dropped; its clips pointed at
# authored ones, then played by a controller playable for 30 updates under parameters, go-to
# requests and behaviour messages drawn from the input, its memory compacted and restored. Seeded by
# controllers the authoring library compiles.
engine_add_fuzz_target(NAME AnimatorControllerRead
  FUZZER AnimatorControllerReadFuzzer.cc AnimatorControllerFuzzSupport.cc
         ../../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS AnimatorControllerReadSeeds.cc AnimatorControllerFuzzSupport.cc
        ../../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK AnimationAuthoring
  MAX_LEN 16384)

# A stored Animator by the binary or the type-tree reader (the current tree or a version-2 one that
# keeps "m_AnimatePhysics"), put on a rig with an authored controller, then 30 frames of its graph
# and its two steps under parameters, go-to requests, speeds, enabling and a destroyed target drawn
# from the input. Seeded by animators of each culling and update mode.
engine_add_fuzz_target(NAME AnimatorRead
  FUZZER AnimatorReadFuzzer.cc AnimatorReadFuzzSupport.cc ../../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS AnimatorReadSeeds.cc AnimatorReadFuzzSupport.cc ../../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK AnimationAuthoring
  MAX_LEN 4096)
