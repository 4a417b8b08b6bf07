# The player preferences file, seeded by the preferences' own writer (see cmake/EngineFuzz.cmake).
# The preferences' own files are built in rather than the platform layer they belong to: they need
# only the file system, and the fuzz build then compiles a fraction of the engine.
set(PLAYER_PREFS_SOURCES ../PlayerPrefs.cpp ../AtomicFileWrite.cpp ../../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc)
engine_add_fuzz_target(NAME PlayerPrefs
  FUZZER PlayerPrefsFuzzer.cc ${PLAYER_PREFS_SOURCES}
  SEEDS PlayerPrefsSeeds.cc ${PLAYER_PREFS_SOURCES}
  LINK FileSystem
  MAX_LEN 16384)
