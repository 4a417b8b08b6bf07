# Managed fields read from outside data: serialized files of objects that own a
# managed instance, seeded by the serialized-file writer (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME ManagedFields
  FUZZER ManagedFieldsFuzzer.cc ManagedFuzzClasses.cc
  SEEDS ManagedFieldsSeeds.cc ManagedFuzzClasses.cc
  LINK Scripting
  MAX_LEN 16384)
