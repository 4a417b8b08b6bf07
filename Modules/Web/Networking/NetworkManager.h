#pragma once
// NetworkManager (class 149, manager slot 13): the legacy peer-to-peer networking front end. It owns a
// kit peer, keeps the connected players, dispatches every packet (the connection handshake, the
// proxy relay and NAT punch-through), hands out view-ID batches and tells scripts about connection
// events. Without the script-facing operations nothing starts a server or a connection, so a
// default run only loads its settings, steps an inactive peer and shuts it at quit.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Modules/Web/Networking/NetworkViewID.h"
#include "Modules/Web/Networking/ViewIDBatchAllocator.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"
#include "StandIns/NetKit/BitStream.h"
#include "StandIns/NetKit/NatPunchthroughClient.h"
#include "StandIns/NetKit/RakPeerInterface.h"

struct MessageDescriptor;
class ConnectionTesterClient;
struct PingTime;
class MonoBehaviour;
class NetworkView;

struct ConnectedPlayer
{
    int32_t playerID = -1;
    int32_t initIndex = 0;
    // For a relayed player its own address, as the proxy reported it.
    NetKit::SystemAddress address;
    uint32_t receiveGroups = 0xFFFFFFFFu;
    uint32_t sendGroups = 0xFFFFFFFFu;
    bool disconnecting = false;
    bool relayed = false;
    std::string guid;
};

// A call the server keeps for players who connect later; it owns its parameter bits.
struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int32_t sender = -1;
    int32_t group = 0;
    NetKit::BitStream parameters;
};

enum NetworkPeerType
{
    kDisconnected = 0,
    kServer = 1,
    kClient = 2,
};

// The engine's own messages, after the kit's identifiers.
enum NetworkMessageID : uint8_t
{
    NET_STATE_UPDATE = 127,
    NET_STATE_INITIAL = 128,
    NET_CLIENT_INIT = 129,
    NET_REMOVE_RPCS = 130,
    NET_REQUEST_CLIENT_INIT = 131,
    NET_PROXY_CLIENT_INIT = 132,
    NET_PROXY_CLIENT_TRAFFIC = 133,
    NET_PROXY_TO_PLAYER = 134,
    NET_PROXY_FROM_PLAYER = 135,
    NET_PROXY_SERVER_INIT = 136,
};

// Where the connection-event script messages go: every active game object by default. Tests with
// two managers in one process tell them apart through their own sink.
typedef void (*NetworkMessageSink)(class NetworkManager& manager, const MessageDescriptor& message, int32_t value);

class NetworkManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NetworkManager)
public:
    enum
    {
        kNetworkProtocolVersion = 1,
        kProxyProtocolVersion = 1,
        kDefaultProxyPort = 10746,
        kDefaultFacilitatorPort = 50005,
        kDefaultConnectionTesterPort = 10737,
        kConnectAttempts = 12,
        kConnectIntervalMs = 500,
    };

    NetworkManager(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void SetDefaultValues() override;
    bool SkipReferenceTracking() const override { return true; }
    // "m_DebugLevel", "m_Sendrate", "m_AssetToPrefab".
    DECLARE_OBJECT_SERIALIZE()
    void NetworkShutdown() override;
    void NetworkUpdate() override;

    // Closes everything: the peer (waiting up to `timeoutMs` for the notices), the players and
    // the connection state; with `resetParameters` also the peer's password.
    void Disconnect(int32_t timeoutMs, bool resetParameters);
    // 0, or -2 when the proxy connection could not start, -3 when the direct one could not.
    int32_t ConnectAsClient(const char* address, uint16_t port, const std::string& password);

    int32_t GetPlayerIDFromAddress(const NetKit::SystemAddress& address) const;
    const ConnectedPlayer* FindPlayer(const NetKit::SystemAddress& address) const;
    bool IsGroupEnabledForPlayer(const NetKit::SystemAddress& address, int32_t group) const;
    int32_t AllocateInitIndex();
    // The player's record leaves the list with its "OnPlayerDisconnected".
    void RemovePlayer(const NetKit::SystemAddress& address);

    // State.
    int32_t GetPeerType() const { return m_PeerType; }
    int32_t GetPlayerID() const { return m_PlayerID; }
    const std::vector<ConnectedPlayer>& GetPlayers() const { return m_Players; }
    const NetKit::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    bool IsMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    int32_t GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int32_t level) { m_DebugLevel = level; }
    double GetLastSendTime() const { return m_LastSendTime; }
    int32_t GetStateSendRounds() const { return m_StateSendRounds; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    int32_t GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    ViewIDBatchAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    const std::map<GUID, PPtr<GameObject>>& GetAssetToPrefab() const { return m_AssetToPrefab; }
    // The prefab's asset GUID from the reverse index; none when the prefab is not listed.
    GUID GetAssetGUIDFromPrefab(int32_t prefabInstanceID) const;
    bool IsInternalConnectPending() const { return m_InternalConnectPending; }
    NetKit::RakPeerInterface* GetPeer() const { return m_Peer; }
    const NetKit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    const NetKit::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    bool GetUseProxy() const { return m_UseProxy; }
    int32_t GetConnectionTestResult() const { return m_ConnectionTestResult; }
    ConnectionTesterClient* GetConnectionTester() const { return m_ConnectionTester; }
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }
    // Joins a ping worker that is running or finished.
    void WaitForPingWorker() { m_PingWorker.WaitForExit(); }
    bool IsNatPunchthroughEnabled() const { return m_NatPunchthroughEnabled; }
    int32_t GetMaximumConnections() const { return m_MaximumConnections; }
    const NetKit::SystemAddress& GetPreviousMasterServer() const { return m_PreviousMasterServer; }
    void SetPreviousMasterServer(const NetKit::SystemAddress& address) { m_PreviousMasterServer = address; }
    // A master server's redirect: leaves the current facilitator (remembered as the previous one)
    // for `facilitator`.
    void ChangeFacilitator(const NetKit::SystemAddress& facilitator);
    // Tests: the master-server interface whose packets this manager passes on (default: the one in
    // slot 14).
    void SetMasterServerInterface(class MasterServerInterface* master) { m_MasterServer = master; }

    // Network views. A view joins while it is enabled; the lookup searches the synchronized and
    // the unsynchronized views.
    void RegisterView(NetworkView& view);
    void UnregisterView(NetworkView& view);
    void ViewSynchronizationChanged(NetworkView& view);
    const std::vector<NetworkView*>& GetAllViews() const { return m_AllViews; }
    const std::vector<NetworkView*>& GetSynchronizedViews() const { return m_SynchronizedViews; }
    NetworkView* FindView(const NetworkViewID& id) const;
    // Sends the view's state: to every qualifying player but `target` (the owner) when broadcasting,
    // else to `target` only.
    void SendState(NetworkView& view, const NetKit::SystemAddress& target, bool broadcast);
    // A 127 or 128 whose bytes are in the scratch stream.
    void ReceiveState(const NetKit::SystemAddress& sender);
    void SetScope(NetworkView& view, int32_t initIndex, bool in);
    bool IsInScope(NetworkView& view, int32_t initIndex);
    void SetInitialStateSent(NetworkView& view, int32_t initIndex, bool sent);

    // Remote procedure calls. `timestamp` null: the call carries none.
    void SendRPCToPlayers(const char* name, const NetKit::BitStream& stream, NetKit::PacketPriority priority,
                          const NetKit::SystemAddress& except, const uint64_t* timestamp, int32_t group);
    void BufferRPC(const char* name, const NetworkViewID& viewID, int32_t senderPlayerID, int32_t group,
                   const NetKit::BitStream& stream);
    // Modes: 0 server only, 1 others, 2 all; bit 4 buffers (5, 6). Only a server relays and buffers.
    void RelayRPC(const char* name, int32_t mode, const NetworkViewID& viewID, int32_t group, const uint64_t* timestamp,
                  const NetKit::SystemAddress& sender, const NetKit::BitStream& stream);
    // Removes the buffered calls of `playerID` (-1: anyone's) for `viewID` (all zero: any view) in the
    // groups of `groupMask`; a client asks the server with a 130.
    void RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask);
    // Replays the buffer, oldest first, to a player who joined.
    void SendBufferedRPCs(const ConnectedPlayer& player);
    const std::vector<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }
    // Reads one value per parameter of the script method from `stream`, by the parameter's type, and
    // calls it on the behaviour's script; an enumerator it returns runs as a coroutine. A type no
    // call can carry, or bits that run out, log the mismatch and call nothing (false).
    // `timestampMs`: the sender's time stamp.
    bool InvokeRPCMethod(MonoBehaviour& behaviour, ScriptingMethodPtr method, NetKit::BitStream& stream,
                         const NetKit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestampMs);
    // The time the kit stamps on what this peer sends.
    static uint64_t GetKitTimeMs();

    // Tests and fuzzing: a peer of their own (the manager takes it and destroys the previous one).
    void ReplacePeer(NetKit::RakPeerInterface* peer);
    void SetMessageSink(NetworkMessageSink sink) { m_MessageSink = sink; }

protected:
    ~NetworkManager() override;

private:
    // What the script-facing operations would do (start a server, connect through the proxy or
    // NAT), for tests.
    friend class NetworkTestOperations;
    // The tester logs through the manager's levels.
    friend class ConnectionTesterClient;

    // The manager's hold on a new peer: its user data, the remote procedures, the occasional ping.
    void PreparePeer();
    void Dispatch(NetKit::Packet& packet, uint8_t identifier);
    void HandleConnectionAccepted(NetKit::Packet& packet);
    void HandleDisconnection(NetKit::Packet& packet, uint8_t identifier);
    void HandleClientInit(NetKit::Packet& packet);
    // `relayedAddress`: the player's own address when the request came through the proxy.
    void HandleInitRequest(NetKit::BitStream& stream, const NetKit::SystemAddress& sender,
                           const NetKit::SystemAddress* relayedAddress, const std::string& guidText);
    void HandleProxyRelay(NetKit::Packet& packet);
    void HandleProxyServerInit(NetKit::Packet& packet);
    void HandleNatEvent(NetKit::Packet& packet, uint8_t identifier);
    void SendStates();
    void StartQueuedPing();
    void DeleteConnectionTester();
    // A message to a player: straight to it, or through the proxy with its address in front.
    bool SendToPlayer(const NetKit::BitStream& message, const ConnectedPlayer& player,
                      NetKit::PacketReliability reliability);
    void Broadcast(const MessageDescriptor& message, int32_t value);
    bool IsFromProxy(const NetKit::SystemAddress& address) const;
    double GetRealtime() const;
    void ResetAddresses();

    static void RPCRequestViewIDBatch(NetKit::RPCParameters* parameters);
    static void RPCReceiveViewIDBatch(NetKit::RPCParameters* parameters);
    static void RPCNetworkDestroy(NetKit::RPCParameters* parameters);
    static void RPCNetworkInstantiate(NetKit::RPCParameters* parameters);
    // The clone of the prefab (or of its component) the parameters name, its views given their IDs
    // and each script's OnNetworkInstantiate called; false when nothing was made.
    bool InstantiateFromParameters(NetKit::BitStream& stream, const NetKit::SystemAddress& sender,
                                   uint64_t timestampMs);
    void HandleRemoveRPCs(NetKit::Packet& packet);

    // Informational (level 1), trace (level 2) and error (level 0) messages.
    void NetLog(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void NetTrace(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void NetError(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    double m_LastSendTime = -1.0;
    int32_t m_PeerType = kDisconnected;
    int32_t m_PlayerID = -1;
    int32_t m_LastPlayerID = 0;
    int32_t m_MinimumAllocatableViewIDs = 100;
    NetKit::RakPeerInterface* m_Peer = nullptr;
    NetKit::Packet* m_CurrentPacket = nullptr;
    NetKit::BitStream m_Scratch;
    NetKit::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    NetKit::NetGUID m_NatTarget;
    std::vector<ConnectedPlayer> m_Players;
    int32_t m_DebugLevel = 0;
    ViewIDBatchAllocator m_ViewIDAllocator;
    uint32_t m_SendingGroups = 0;
    bool m_NatPunchthroughEnabled = false;
    NetKit::NatPunchthroughClient m_NatPunchthrough;
    NetKit::SystemAddress m_FacilitatorAddress;
    bool m_InternalConnectPending = false;
    double m_InternalConnectStart = 0.0;
    NetKit::SystemAddress m_PreviousMasterServer;
    NetKit::SystemAddress m_PreviousFacilitator;
    std::vector<bool> m_UsedInitIndices;
    NetKit::SystemAddress m_ConnectionTesterAddress;
    int32_t m_ConnectionTestResult = -1;
    int32_t m_MaximumConnections = 0;
    NetKit::SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    std::map<GUID, PPtr<GameObject>> m_AssetToPrefab;
    std::map<int32_t, GUID> m_PrefabToAsset;
    int32_t m_StateSendRounds = 0;
    std::vector<NetworkView*> m_SynchronizedViews;
    std::vector<NetworkView*> m_UnsynchronizedViews;
    std::vector<NetworkView*> m_AllViews;
    std::vector<BufferedRPC> m_RPCBuffer;
    NetworkMessageSink m_MessageSink = nullptr;
    class MasterServerInterface* m_MasterServer = nullptr;
    ConnectionTesterClient* m_ConnectionTester = nullptr;
    // Requests wait here, each with a reference the worker releases when it is done with it.
    std::deque<PingTime*> m_PingQueue;
    Thread m_PingWorker;
};

// The manager in slot 13 of the manager table; null before it is loaded.
NetworkManager* GetNetworkManager();
void RegisterNetworkManagerClass();

// The host names of the outside services, from the boot configuration; empty (nothing is
// contacted) unless set: "network-proxy-host", "network-facilitator-host",
// "network-master-server-host".
std::string GetDefaultProxyHost();
std::string GetDefaultFacilitatorHost();
std::string GetDefaultMasterServerHost();

extern MessageDescriptor kServerInitializedMessage;
extern MessageDescriptor kPlayerConnectedMessage;
extern MessageDescriptor kConnectedToServerMessage;
extern MessageDescriptor kPlayerDisconnectedMessage;
extern MessageDescriptor kDisconnectedFromServerMessage;
extern MessageDescriptor kFailedToConnectMessage;
