# The player preferences file, seeded by the preferences' own writer (see cmake/EngineFuzz.cmake).
# The preferences' own files are built in rather than the platform layer they belong to: they need
# only the file system, and the fuzz build then compiles a fraction of the engine.
set(PLAYER_PREFS_SOURCES ../PlayerPrefs.cpp ../AtomicFileWrite.cpp ../../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc)
engine_add_fuzz_target(NAME PlayerPrefs
  FUZZER PlayerPrefsFuzzer.cc ${PLAYER_PREFS_SOURCES}
  SEEDS PlayerPrefsSeeds.cc ${PLAYER_PREFS_SOURCES}
  LINK FileSystem
  MAX_LEN 16384)
# RapidJSON 1.1.0 offsets its empty stack's null pointer before the first allocation, which clang's
# pointer-overflow check reports on every save; the exemption is kept to the one file that includes it.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/../PlayerPrefs.cpp PROPERTIES COMPILE_OPTIONS
                            -fno-sanitize=pointer-overflow)
