# The 3D physics settings reader (binary and through the manager's type tree), then the layer test
# and the simulation filter over every layer pair, an awake and a write. Seeded by the manager's
# writer with the defaults, a reset matrix and a short matrix.
engine_add_fuzz_target(NAME PhysicsManagerRead
  FUZZER PhysicsManagerReadFuzzer.cc PhysicsFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS PhysicsManagerReadSeeds.cc PhysicsFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
        ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK Physics
  MAX_LEN 16384)

# Kit meshes from baked collision bytes, used as a shape that rays cross. Seeded by the module's
# cooking of a cube and a strip of quads, as triangle meshes and hulls.
engine_add_fuzz_target(NAME CookedMeshRead
  FUZZER CookedMeshReadFuzzer.cc PhysicsFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS CookedMeshReadSeeds.cc PhysicsFuzzSupport.cc ../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
        ../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK Physics
  MAX_LEN 65536)
