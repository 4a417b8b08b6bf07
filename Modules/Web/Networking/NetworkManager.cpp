// The network manager's life: construction, settings, the per-frame update, shutdown at quit,
// player lookups and the four log levels.
#include "Modules/Web/Networking/NetworkManager.h"

#include "Modules/Web/Networking/ConnectionTester.h"
#include "Modules/Web/Networking/MasterServerInterface.h"
#include "Modules/Web/Networking/NetworkView.h"

#include <cstdarg>

#include "Runtime/Core/Config/BootConfig.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/IdentifierTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

// Keeps the network running between the connection events: it owns the transport peer, the ping
// worker and the connection tester, and answers lookups in the player list. NetworkUpdate drives
// the rest, passing packets to the master server interface or to Dispatch, timing out an internal
// connect, starting queued pings and sending states at the set rate. Disconnect puts the
// connection state back to its starting values and serves the constructor and NetworkShutdown as
// well. A new peer has to go through PreparePeer, because the RPC callbacks find the manager
// through it. Broadcast turns events into script messages using the descriptors defined here.
MessageDescriptor kServerInitializedMessage("OnServerInitialized", kSendToScripts, &PseudoTypes::Int, "NetworkPlayer");
MessageDescriptor kPlayerConnectedMessage("OnPlayerConnected", kSendToScripts, &PseudoTypes::Int, "NetworkPlayer");
MessageDescriptor kConnectedToServerMessage("OnConnectedToServer", kSendToScripts);
MessageDescriptor kPlayerDisconnectedMessage("OnPlayerDisconnected", kSendToScripts, &PseudoTypes::Int,
                                             "NetworkPlayer");
MessageDescriptor kDisconnectedFromServerMessage("OnDisconnectedFromServer", kSendToScripts, &PseudoTypes::Int,
                                                 "NetworkDisconnection");
// The value is the identifier of the packet that reported the failure, or -5 when an internal
// connect times out in NetworkUpdate.
MessageDescriptor kFailedToConnectMessage("OnFailedToConnect", kSendToScripts, &PseudoTypes::Int,
                                          "NetworkConnectionError");

namespace
{
void SendToAllGameObjects(NetworkManager&, const MessageDescriptor& message, int32_t value)
{
    MessageData data;
    // A descriptor without a parameter type, such as the one for OnConnectedToServer, is sent with
    // empty data and the value is dropped.
    if (message.parameterType != nullptr)
        data.SetData(value, message.parameterType);
    SendMessageToAllGameObjects(message, data);
}

std::string BootConfigText(const char* key)
{
    const char* value = BootConfig::GetData().GetValue(key);
    // Building a std::string from a null pointer is undefined, so a missing key becomes an empty
    // string.
    return value != nullptr ? value : "";
}
} // namespace

std::string GetDefaultProxyHost()
{
    return BootConfigText("network-proxy-host");
}

std::string GetDefaultFacilitatorHost()
{
    return BootConfigText("network-facilitator-host");
}

std::string GetDefaultMasterServerHost()
{
    return BootConfigText("network-master-server-host");
}

ObjectTypeInfo NetworkManager::s_TypeRecord;

NetworkManager::NetworkManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // The peer has to exist first, since PreparePeer and Disconnect both use it without a null
    // test.
    m_Peer = CreateRakPeer();
    PreparePeer();
    m_NatPunchthroughEnabled = false;
    m_MinimumAllocatableViewIDs = 100;
    // Batches of 50 with a minimum of 100 IDs, so HandleInitRequest hands each new player two
    // batches. The last argument is this peer's own player ID, -1 while it has none.
    m_ViewIDAllocator.Reset(50, 100, 0, -1);
    Disconnect(0, true);
    ResetAddresses();
}

NetworkManager::~NetworkManager()
{
    // CleanupBeforeDestroy sets the pointer to null after destroying the peer, so this acts only
    // if that cleanup did not run.
    if (m_Peer != nullptr)
        DestroyRakPeer(m_Peer);
}

// A zero address stands for not set, and ConnectAsClient tests the proxy for it. The default ports
// are kept in place, so a host resolved later already has one.
void NetworkManager::ResetAddresses()
{
    m_FacilitatorAddress = SystemAddress(0, kDefaultFacilitatorPort);
    m_ConnectionTesterAddress = SystemAddress(0, kDefaultConnectionTesterPort);
    m_ProxyAddress = SystemAddress(0, kDefaultProxyPort);
}

// Takes ownership of the new peer and destroys the old one. The punch-through plugin is a member
// of the manager and outlives the old peer, so it is detached first.
void NetworkManager::ReplacePeer(RakPeerInterface* peer)
{
    if (m_Peer != nullptr)
    {
        m_Peer->DetachPlugin(&m_NatPunchthrough);
        DestroyRakPeer(m_Peer);
    }
    m_Peer = peer;
    if (m_Peer != nullptr)
        PreparePeer();
}

void NetworkManager::PreparePeer()
{
    // The callbacks registered below are static and have no other way to reach the manager.
    m_Peer->SetUserData(this);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", &RPCNetworkInstantiate);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch", &RPCReceiveViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch", &RPCRequestViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", &RPCNetworkDestroy);
    m_Peer->SetOccasionalPing(true);
}

void NetworkManager::CleanupBeforeDestroy()
{
    // The worker thread may still be using its request, so it is waited for before anything is
    // torn down. Requests that never started are then released here.
    m_PingWorker.WaitForExit();
    for (PingTime* request : m_PingQueue)
        request->Release();
    m_PingQueue.clear();
    DeleteConnectionTester();
    if (m_Peer != nullptr)
    {
        m_Peer->DetachPlugin(&m_NatPunchthrough);
        DestroyRakPeer(m_Peer);
        m_Peer = nullptr;
    }
    // The lists are just emptied; the views themselves are not deleted here.
    m_SynchronizedViews.clear();
    m_UnsynchronizedViews.clear();
    m_AllViews.clear();
    RemoveManagerFromTable(this);
    GlobalGameManager::CleanupBeforeDestroy();
}

void NetworkManager::SetDefaultValues()
{
    m_DebugLevel = 0;
    // At 15 per second, NetworkUpdate sends states about every 0.067 seconds.
    m_Sendrate = 15.0f;
    m_AssetToPrefab.clear();
    m_PrefabToAsset.clear();
}

void NetworkManager::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    // The reverse map is not serialised, so it is rebuilt after each load. If two assets name the
    // same prefab, the one with the greater GUID wins, as the map is walked in key order.
    m_PrefabToAsset.clear();
    for (const std::pair<const GUID, PPtr<GameObject>>& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second.GetInstanceID()] = entry.first;
}

GUID NetworkManager::GetAssetGUIDFromPrefab(int32_t prefabInstanceID) const
{
    std::map<int32_t, GUID>::const_iterator found = m_PrefabToAsset.find(prefabInstanceID);
    // A prefab that is not listed gives a default GUID.
    return found != m_PrefabToAsset.end() ? found->second : GUID();
}

template <class TransferFunction> void NetworkManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

void NetworkManager::Disconnect(int32_t timeoutMs, bool resetParameters)
{
    // An interface set on this manager takes precedence over the global one.
    MasterServerInterface* master = m_MasterServer != nullptr ? m_MasterServer : GetMasterServerInterface();
    if (master != nullptr)
        master->Disconnect();
    m_Peer->Shutdown(timeoutMs > 0 ? static_cast<uint32_t>(timeoutMs) : 0, 0, LOW_PRIORITY);
    // Scripts are told before the role and the players are cleared below. A manager that was not
    // connected, as in the constructor, sends nothing.
    if (m_PeerType == kServer || m_PeerType == kClient)
        Broadcast(kDisconnectedFromServerMessage, ID_DISCONNECTION_NOTIFICATION);
    // Without this, security and the incoming password stay in force on the peer.
    if (resetParameters)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_SendingGroups = 0;
    m_ServerAddress = UNASSIGNED_SYSTEM_ADDRESS;
    m_ServerPassword.clear();
    m_PlayerID = -1;
    // With the usual rate the next send is due at -1 + 0.067 seconds, a time already past, so a
    // new connection gets its first states without waiting.
    m_LastSendTime = -1.0;
    m_InternalConnectPending = false;
    m_UsedInitIndices.clear();
    m_RPCBuffer.clear();
    // The views outlive the connection, but their scope and initial-state marks are indexed by
    // init index, and those indices start again from 0. Marks left over would be applied to the
    // players of the next connection.
    for (NetworkView* view : m_AllViews)
    {
        view->GetScope().clear();
        view->GetInitialStateSent().clear();
        view->ClearOwner();
    }
}

void NetworkManager::NetworkShutdown()
{
    const InputManager* input = GetInputManager();
    // Does something only while the application is quitting; without an input manager this cannot
    // be known, and nothing happens.
    if (input == nullptr || (!input->GetShouldQuit() && !input->GetQuitApplication()))
        return;
    // Allows up to 100 milliseconds for the disconnect notifications to go out.
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    if (m_NatPunchthroughEnabled)
        m_Peer->DetachPlugin(&m_NatPunchthrough);
    m_NatPunchthroughEnabled = false;
    DeleteConnectionTester();
    m_ConnectionTestResult = -1;
    m_MaximumConnections = 0;
    m_PingWorker.WaitForExit();
    ResetAddresses();
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

double NetworkManager::GetRealtime() const
{
    if (const TimeManager* time = GetTimeManager())
        return time->GetRealtimeSinceStartup();
    return GetElapsedTimeSinceStart();
}

void NetworkManager::NetworkUpdate()
{
    // While the queue is stopped no packet is fetched; they wait in the peer until
    // m_MessageQueueRunning is set again.
    Packet* packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    if (m_InternalConnectPending && GetRealtime() - m_InternalConnectStart > 5.0)
    {
        m_InternalConnectPending = false;
        NetError("Unable to connect internally to NAT target(s), no response.");
        Broadcast(kFailedToConnectMessage, -5);
    }
    if (m_ConnectionTester != nullptr)
        m_ConnectionTestResult = m_ConnectionTester->Update(GetRealtime());
    // One ping runs at a time; the next is started in a later frame, once the worker has finished.
    if (!m_PingQueue.empty() && !m_PingWorker.IsRunning())
        StartQueuedPing();
    while (packet != nullptr)
    {
        m_CurrentPacket = packet;
        uint8_t identifier = packet->length > 0 ? packet->data[0] : 0;
        // A timestamped packet has its marker at byte 0, eight bytes of time and the real
        // identifier at byte 9. The length test keeps that read inside the packet.
        if (identifier == ID_TIMESTAMP && packet->length >= 10)
            identifier = packet->data[9];
        MasterServerInterface* master = m_MasterServer != nullptr ? m_MasterServer : GetMasterServerInterface();
        // The master server is recognised by address, so its packets do not reach the game's own
        // dispatch.
        if (master != nullptr && packet->systemAddress == master->GetMasterServerAddress())
            master->HandleMasterServerPacket(*packet);
        else
            Dispatch(*packet, identifier);
        // The data is gone after this call, so a handler has to copy whatever it wants to keep.
        m_Peer->DeallocatePacket(packet);
        m_CurrentPacket = nullptr;
        // A handler may have stopped the queue, so the flag is read again before each packet.
        packet = m_MessageQueueRunning && m_Peer != nullptr ? m_Peer->Receive() : nullptr;
    }
    // Needs a player to send to, and more than one interval since the last send: at 15 per second
    // and a last send at 10.0, the next comes after 10.067.
    if (m_Peer->IsActive() && GetRealtime() > m_LastSendTime + 1.0 / m_Sendrate && !m_Players.empty())
    {
        SendStates();
        m_LastSendTime = GetRealtime();
    }
    if (m_Peer->IsActive())
        NetSleep(0);
}

namespace
{
void* PingWorkerEntry(void* request)
{
    RunPing(static_cast<PingTime*>(request));
    return nullptr;
}
} // namespace

void NetworkManager::StartQueuedPing()
{
    // Finishes with the previous thread before the same object runs again. NetworkUpdate calls
    // this only when the worker has stopped and the queue holds a request; front() on an empty
    // queue is undefined.
    m_PingWorker.WaitForExit();
    PingTime* request = m_PingQueue.front();
    m_PingQueue.pop_front();
    m_PingWorker.SetName("Network ping");
    m_PingWorker.Run(&PingWorkerEntry, request);
}

void NetworkManager::DeleteConnectionTester()
{
    delete m_ConnectionTester;
    // Dispatch and NetworkUpdate test this pointer before using the tester, so it must not keep
    // the deleted address.
    m_ConnectionTester = nullptr;
}

void NetworkManager::ChangeFacilitator(const SystemAddress& facilitator)
{
    m_Peer->CloseConnection(m_FacilitatorAddress, true);
    // HandleDisconnection ignores this address on a server; otherwise the closing of the old link
    // would be taken for a player leaving.
    m_PreviousFacilitator = m_FacilitatorAddress;
    m_FacilitatorAddress = facilitator;
    // The new facilitator is contacted only if the peer still reports a connection to the old one;
    // otherwise just the address changes.
    if (m_Peer->IsConnected(m_PreviousFacilitator) &&
        !m_Peer->Connect(facilitator.ToString(false).c_str(), facilitator.port, nullptr, 0, kConnectAttempts,
                         kConnectIntervalMs))
        NetError("Internal problem connecting to new facilitator address");
}

int32_t NetworkManager::GetPlayerIDFromAddress(const SystemAddress& address) const
{
    const ConnectedPlayer* player = FindPlayer(address);
    // An unknown address gives -1, the value m_PlayerID has while disconnected.
    return player != nullptr ? player->playerID : -1;
}

// The pointer leads into m_Players and becomes invalid when a player is added or removed, so it
// should not be kept.
const ConnectedPlayer* NetworkManager::FindPlayer(const SystemAddress& address) const
{
    for (const ConnectedPlayer& player : m_Players)
        if (player.address == address)
            return &player;
    return nullptr;
}

bool NetworkManager::IsGroupEnabledForPlayer(const SystemAddress& address, int32_t group) const
{
    const ConnectedPlayer* player = FindPlayer(address);
    if (player == nullptr)
    {
        NetLog("NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str());
        return false;
    }
    // The range is tested before the shift, which would be undefined for a negative group or one
    // of 32 and above. Group 5 tests the bit with value 32.
    return group >= 0 && group < 32 && (player->sendGroups & (1u << group)) != 0;
}

// Hands out the lowest free slot, which keeps the per-view marks short. With slots used, free,
// used the result is 1; with two slots both used, a third is appended and the result is 2.
int32_t NetworkManager::AllocateInitIndex()
{
    size_t index = 0;
    while (index < m_UsedInitIndices.size() && m_UsedInitIndices[index])
        ++index;
    const bool reused = index < m_UsedInitIndices.size();
    if (reused)
        m_UsedInitIndices[index] = true;
    else
        m_UsedInitIndices.push_back(true);
    const int32_t initIndex = static_cast<int32_t>(index);
    for (NetworkView* view : m_AllViews)
    {
        // A freed index belonged to a player who left: the newcomer gets every initial state.
        if (reused)
            SetInitialStateSent(*view, initIndex, false);
        // Each existing view starts in scope for the newcomer, whether its slot is new or reused.
        SetScope(*view, initIndex, true);
    }
    return initIndex;
}

void NetworkManager::Broadcast(const MessageDescriptor& message, int32_t value)
{
    // A sink replaces the delivery to game objects; the message does not go to both.
    if (m_MessageSink != nullptr)
        m_MessageSink(*this, message, value);
    else
        SendToAllGameObjects(*this, message, value);
}

bool NetworkManager::IsFromProxy(const SystemAddress& address) const
{
    // Does not look at m_UseProxy, so callers that need the proxy to be enabled test that as well.
    return address == m_ProxyAddress;
}

namespace
{
// One formatted message when the debug level reaches `minimumLevel`.
void LogAtLevel(int32_t debugLevel, int32_t minimumLevel, int32_t mode, int32_t instanceID, const char* format,
                va_list args)
{
    // Tested before formatting, so a suppressed message costs no string work.
    if (debugLevel < minimumLevel)
        return;
    const core::string text = VFormatString(format, args);
    LogMessage(text.c_str(), 0, "", __LINE__, mode, instanceID);
}
} // namespace

void NetworkManager::NetLog(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    // Shown from debug level 1 up, so the default level of 0 hides it.
    LogAtLevel(m_DebugLevel, 1, kLogModeLog, 0, format, args);
    va_end(args);
}

void NetworkManager::NetTrace(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    LogAtLevel(m_DebugLevel, 2, kLogModeLog, 0, format, args);
    va_end(args);
}

void NetworkManager::NetError(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    // The minimum level is 0, so errors appear at the default setting. The instance ID ties the
    // message to this manager object.
    LogAtLevel(m_DebugLevel, 0, kLogModeErrorDefault, GetInstanceID(), format, args);
    va_end(args);
}

NetworkManager* GetNetworkManager()
{
    // The cast is not checked at run time and relies on this slot holding a NetworkManager.
    return static_cast<NetworkManager*>(GetManagerFromTable(kNetworkManagerSlot));
}

void RegisterNetworkManagerClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        NetworkManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "NetworkManager", "",
        kClassIDNetworkManager, sizeof(NetworkManager), &ProduceObjectOfClass<NetworkManager>, false, true));
}

// Nothing refers to this object by name; constructing it during static initialisation is what
// hands over the registration function.
static ClassRegistrar s_NetworkManagerRegistrar(&RegisterNetworkManagerClass);
