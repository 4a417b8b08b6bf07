# UI texts, images and mesh effects with whatever their stored fields hold (as a scene file may give
# them), then the canvas rebuild; over the test world and the text layout, sprite and canvas stand-ins.
engine_add_fuzz_target(NAME UIGraphicsRead
  FUZZER UIGraphicsReadFuzzer.cc
         ../Graphics/Tests/CanvasStandIns.cpp ../Graphics/Tests/SpriteStandIn.cpp ../Text/Tests/TextLayoutStandIn.cpp
         ../../../Runtime/Mono/Bindings/TestSupport/CoreApiWorld.cpp
         ../../../Runtime/Mono/TestSupport/ScriptLifecycleWorld.cpp
  SEEDS UIGraphicsReadSeeds.cc
  LINK ManagedUI CoreBindings
  MAX_LEN 4096)

# Layout groups, fitters and a scroll view with whatever their stored fields hold, then the layout
# pass, a drag and a frame of the scroll view; over the test world and the canvas stand-ins.
engine_add_fuzz_target(NAME UILayoutRead
  FUZZER UILayoutReadFuzzer.cc
         ../Graphics/Tests/CanvasStandIns.cpp
         ../../../Runtime/Mono/Bindings/TestSupport/CoreApiWorld.cpp
         ../../../Runtime/Mono/TestSupport/ScriptLifecycleWorld.cpp
  SEEDS UILayoutReadSeeds.cc
  LINK ManagedUI CoreBindings
  MAX_LEN 4096)
