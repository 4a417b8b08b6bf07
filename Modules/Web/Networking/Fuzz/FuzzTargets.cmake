# Packets into the network manager's dispatch through a peer fed from memory, as a server and as a
# client, with and without the proxy in use. Seeded by the engine's own message writers.
engine_add_fuzz_target(NAME NetworkPacket
  FUZZER NetworkPacketFuzzer.cc NetworkFuzzSupport.cc ../../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS NetworkPacketSeeds.cc NetworkFuzzSupport.cc ../../../../Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Networking
  MAX_LEN 4096)
