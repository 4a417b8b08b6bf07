# The particle renderer's readers (binary, through its own type tree, and through the stored trees
# of versions 1 to 3), then the checks, the vertex layout and the quads of a few particles in the
# read settings, seeded by the renderer's own writer and the older stored forms (see
# cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME ParticleSystemRendererRead
  FUZZER ParticleSystemRendererReadFuzzer.cc ParticleRendererFuzzSupport.cc ../../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS ParticleSystemRendererReadSeeds.cc ParticleRendererFuzzSupport.cc ../../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK ParticleSystem
  MAX_LEN 1024)
