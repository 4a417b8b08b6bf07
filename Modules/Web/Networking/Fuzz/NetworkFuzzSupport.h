#pragma once
// What the network packet fuzzer and its seed writer share: a registry with the network manager's
// class, and the run of one input through a manager over a peer fed from memory.
//
// Input: one mode byte (bit 0 server, else client; bit 1 the proxy in use), then packets, each a
// length byte, a sender byte (0 a stranger, 1 the proxy, 2 the server or a player, 3 the master
// server, whose packets the manager passes to its master-server interface) and the bytes. State
// messages reach two views observing transforms and one observing an animation's three states;
// instantiation calls clone a listed prefab.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Modules/Web/Networking/NetworkViewID.h"
#include "Runtime/Core/Utilities/GUID.h"

class MasterServerInterface;
class NetworkManager;

// The views every run has (a delta-compressed and an unreliable one), and the asset under which its
// prefab is listed for instantiation calls.
inline const NetworkViewID kFuzzViewIDs[2] = {NetworkViewID::AllocatedID(1), NetworkViewID::SceneID(2, 0)};
inline const GUID kFuzzPrefabAsset(1, 2, 3, 4);
// The delta-compressed view observing an animation.
inline const NetworkViewID kFuzzAnimationViewID = NetworkViewID::AllocatedID(3);

void SilenceNetworkFuzzLog();

class NetworkFuzzScope
{
public:
    NetworkFuzzScope();
    ~NetworkFuzzScope();
    NetworkFuzzScope(const NetworkFuzzScope&) = delete;
    NetworkFuzzScope& operator=(const NetworkFuzzScope&) = delete;

    NetworkManager* NewManager();
    MasterServerInterface* NewMaster();
    void Destroy(NetworkManager* manager);
    void Destroy(MasterServerInterface* master);
};

void RunNetworkPackets(NetworkManager& manager, MasterServerInterface& master, const uint8_t* data, size_t size);
// The bytes as the parameters of calls to script methods of every parameter kind.
void RunRPCArguments(const uint8_t* data, size_t size);

// One packet of an input, as RunNetworkPackets reads it.
void AppendNetworkPacket(std::vector<uint8_t>& input, uint8_t sender, const std::vector<uint8_t>& packet);
