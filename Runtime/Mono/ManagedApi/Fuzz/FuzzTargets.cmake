# Stored listener records as scene data gives them, resolved and invoked by the events.
engine_add_fuzz_target(NAME StoredListeners
  FUZZER StoredListenersFuzzer.cc StoredListenerRecords.cc ../../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  SEEDS StoredListenersSeeds.cc StoredListenerRecords.cc ../../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK ManagedApi
  MAX_LEN 4096)

# URLs as scripts and redirect responses give them: completed against the local base, resolved
# against a base, and URL-decoded.
engine_add_fuzz_target(NAME WebRequestUrls
  FUZZER WebRequestUrlsFuzzer.cc ../../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  SEEDS WebRequestUrlsSeeds.cc ../../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK ManagedApi
  MAX_LEN 2048)
