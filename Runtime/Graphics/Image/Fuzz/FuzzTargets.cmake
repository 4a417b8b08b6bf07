# Encoded images into a texture through LoadImage, seeded with PNGs of every
# colour type and depth and JPEGs written by the bare libraries (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME LoadImage
  FUZZER LoadImageFuzzer.cc
  SEEDS LoadImageSeeds.cc
  LINK Graphics
  MAX_LEN 65536)
