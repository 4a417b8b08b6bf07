# The asset cache's "__info" files, seeded by their writers (see cmake/EngineFuzz.cmake). The
# readers' own files are built in rather than the player runtime they belong to: they need only the
# file system, and the fuzz build then compiles a fraction of the engine.
set(ASSET_CACHE_INFO_SOURCES ../CacheInfoFiles.cpp ../AssetCacheClock.cpp ../../../Core/Config/Fuzz/ConfigFuzzSupport.cc)
engine_add_fuzz_target(NAME AssetCacheInfo
  FUZZER AssetCacheInfoFuzzer.cc ${ASSET_CACHE_INFO_SOURCES}
  SEEDS AssetCacheInfoSeeds.cc ${ASSET_CACHE_INFO_SOURCES}
  LINK FileSystem
  MAX_LEN 8192)
