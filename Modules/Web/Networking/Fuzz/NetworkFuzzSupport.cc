// The registry and memory peer the network packet fuzzer runs managers over.
#include "Modules/Web/Networking/Fuzz/NetworkFuzzSupport.h"

#include <string>

#include "Modules/Web/Networking/MasterServerInterface.h"
#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/NetworkViewID.h"
#include "Modules/Web/Networking/TestSupport/NetworkTestOperations.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "StandIns/NetKit/MemoryRakPeer.h"

using namespace NetKit;

namespace
{
ObjectRegistryTestScope* s_Registry = nullptr;
const SystemAddress kSenders[4] = {SystemAddress(0x01020304u, 5), SystemAddress(0x0A000001u, 10746),
                                   SystemAddress(0x7F000001u, 25000), SystemAddress(0x0A000009u, 23466)};
const std::vector<std::string> kLocalAddresses = {"10.0.0.5"};

bool Quiet(int, const char*, va_list)
{
    return false;
}
} // namespace

void SilenceNetworkFuzzLog()
{
    SetConsoleHook(&Quiet);
}

NetworkFuzzScope::NetworkFuzzScope()
{
    s_Registry = new ObjectRegistryTestScope();
    RegisterGameManagerClasses();
    RegisterNetworkManagerClass();
    RegisterMasterServerInterfaceClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}

NetworkFuzzScope::~NetworkFuzzScope()
{
    delete s_Registry;
    s_Registry = nullptr;
}

NetworkManager* NetworkFuzzScope::NewManager()
{
    return static_cast<NetworkManager*>(ProduceFuzzObject(NetworkManager::GetClassTypeRecord()));
}

MasterServerInterface* NetworkFuzzScope::NewMaster()
{
    return static_cast<MasterServerInterface*>(ProduceFuzzObject(MasterServerInterface::GetClassTypeRecord()));
}

void NetworkFuzzScope::Destroy(NetworkManager* manager)
{
    DestroyObjectImmediate(manager, true);
}

void NetworkFuzzScope::Destroy(MasterServerInterface* master)
{
    DestroyObjectImmediate(master, true);
}

void RunNetworkPackets(NetworkManager& manager, MasterServerInterface& master, const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    MemoryRakPeer* peer = new MemoryRakPeer();
    manager.ReplacePeer(peer);
    master.ReplaceQueryPeer(new MemoryRakPeer(SystemAddress(0x7F000001u, 40001)));
    master.SetNetworkManager(&manager);
    master.SetMasterServerAddress(kSenders[3]);
    master.SetLocalAddressesForTests(&kLocalAddresses);
    manager.SetMasterServerInterface(&master);
    const bool server = (data[0] & 1) != 0;
    if (server)
        NetworkTestOperations::StartServer(manager, 8, 0, "");
    else
    {
        NetworkTestOperations::StartClientPeer(manager);
        NetworkTestOperations::SetServerAddress(manager, kSenders[2]);
    }
    if ((data[0] & 2) != 0)
        NetworkTestOperations::UseProxy(manager, kSenders[1], "");
    for (const SystemAddress& address : kSenders)
        peer->AddConnection(address);
    size_t at = 1;
    while (at + 2 <= size)
    {
        const size_t length = data[at];
        const SystemAddress& from = kSenders[data[at + 1] % 4];
        at += 2;
        const size_t available = length < size - at ? length : size - at;
        peer->Deliver(from, data + at, static_cast<uint32_t>(available));
        // View IDs as state messages carry them after their identifier, read to the end.
        BitStream ids(data + at, static_cast<uint32_t>(available));
        ids.IgnoreBits(8);
        NetworkViewID id;
        while (ReadViewID(ids, id))
            (void)id.ToString();
        at += available;
    }
    // A few frames: packets from players can answer each other within one.
    for (int frame = 0; frame < 3; ++frame)
        manager.NetworkUpdate();
    manager.Disconnect(0, true);
    manager.SetMasterServerInterface(nullptr);
    master.SetNetworkManager(nullptr);
}

void AppendNetworkPacket(std::vector<uint8_t>& input, uint8_t sender, const std::vector<uint8_t>& packet)
{
    input.push_back(static_cast<uint8_t>(packet.size()));
    input.push_back(sender);
    input.insert(input.end(), packet.begin(), packet.end());
}
