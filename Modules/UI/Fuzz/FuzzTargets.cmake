# The canvas, canvas group and canvas renderer readers (binary and through a stored type tree), then
# the setters, the effective mode and the vertex layout over what was read. Seeded by the objects'
# own writers.
engine_add_fuzz_target(NAME CanvasRead
  FUZZER CanvasReadFuzzer.cc CanvasFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS CanvasReadSeeds.cc CanvasFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK UI
  MAX_LEN 4096)
