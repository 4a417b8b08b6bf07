# The particle system's readers (binary, through its own type tree and through a version-1 stored
# tree), then the settings', shape's, motion and world modules' checks, appends placed on the stored
# shape, the appearance and motion modules over them, planes collisions with the response, the plane
# cache, the trigger module and the sub-emitter collection, the shape's and motion's bounds and a
# kill pass on the read system, seeded by the system's own writer and by the version-1
# stored form (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME ParticleSystemRead
  FUZZER ParticleSystemReadFuzzer.cc ParticleSystemFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS ParticleSystemReadSeeds.cc ParticleSystemFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK ParticleSystem
  MAX_LEN 2048)
