# Stored listener records as scene data gives them, resolved and invoked by the events.
engine_add_fuzz_target(NAME StoredListeners
  FUZZER StoredListenersFuzzer.cc StoredListenerRecords.cc ../../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  SEEDS StoredListenersSeeds.cc StoredListenerRecords.cc ../../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc
  LINK ManagedApi
  MAX_LEN 4096)
