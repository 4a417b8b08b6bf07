#pragma once
// MasterServerInterface (manager slot 14): lists game servers on a master server. A running server
// registers itself as a row of the table named after its game type, over the network manager's own
// peer, and keeps the row up to date; any peer queries a game type's table over a peer of its own
// and gets the host list. Results reach scripts as "OnMasterServerEvent",
// "OnFailedToConnectToMasterServer" and "OnDisconnectedFromMasterServer". Without script-facing
// operations nothing registers or queries, so a default run steps and shuts down an idle manager.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"
#include "StandIns/NetKit/LightweightDatabaseClient.h"
#include "StandIns/NetKit/RakPeerInterface.h"

class NetworkManager;
struct MessageDescriptor;

struct HostData
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

// The master server's own messages, after the engine's.
enum MasterServerMessageID : uint8_t
{
    MS_ROW_IDENTIFIER = 200,
    MS_REDIRECT = 201,
    MS_TEXT = 202,
};

enum MasterServerEvent
{
    kRegistrationFailedGameType = 0,
    kRegistrationFailedGameName = 1,
    kRegistrationFailedNoServer = 2,
    kRegistrationSucceeded = 3,
    kHostListReceived = 4,
};

class MasterServerInterface;
typedef void (*MasterServerMessageSink)(MasterServerInterface& master, const MessageDescriptor& message, int32_t value);

class MasterServerInterface : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MasterServerInterface)
public:
    enum
    {
        kDefaultMasterServerPort = 23466,
        kRowCellCount = 8,
        kMaximumLocalAddresses = 10,
        kAddressCellSize = 16,
    };

    MasterServerInterface(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    bool SkipReferenceTracking() const override { return true; }
    DECLARE_OBJECT_SERIALIZE()
    void NetworkShutdown() override;
    void NetworkUpdate() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    // Packets of the query peer, and those reaching the network manager's peer from the master server.
    void HandleMasterServerPacket(NetKit::Packet& packet);
    // What the network manager's disconnect does to this manager: unregisters and stops querying.
    void Disconnect();

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    const NetKit::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const NetKit::SystemAddress& address) { m_MasterServerAddress = address; }
    int32_t GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int32_t seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    bool IsRegistered() const { return m_Registered; }
    int32_t GetRowIdentifier() const { return m_RowIdentifier; }
    NetKit::RakPeerInterface* GetQueryPeer() const { return m_QueryPeer; }

    // Tests: the network manager to register through (default: the one in slot 13), a query peer of
    // their own (taken and destroyed with the manager), where the script messages go, the local
    // addresses reported in the row (default: the host's interfaces).
    void SetNetworkManager(NetworkManager* manager) { m_NetworkManager = manager; }
    void ReplaceQueryPeer(NetKit::RakPeerInterface* peer);
    void SetMessageSink(MasterServerMessageSink sink) { m_MessageSink = sink; }
    void SetLocalAddressesForTests(const std::vector<std::string>* addresses) { m_LocalAddressesForTests = addresses; }

protected:
    ~MasterServerInterface() override;

private:
    NetworkManager* GetNetwork() const;
    bool ResolveMasterServerAddress();
    bool EnsureRegistrationConnection();
    bool RefreshCells();
    void SendRowUpdate();
    void HandleQueryReply(NetKit::Packet& packet);
    void HandleRedirect(NetKit::Packet& packet);
    void HandleText(NetKit::Packet& packet);
    void Broadcast(const MessageDescriptor& message, int32_t value);
    double Now() const;
    bool IsServer() const;
    int32_t DebugLevel() const;
    void LogAt(int32_t level, const char* text) const;
    void Error(const char* text) const;
    template <class Text> void LogAt(int32_t level, const Text& text) const { LogAt(level, text.c_str()); }
    template <class Text> void Error(const Text& text) const { Error(text.c_str()); }

    NetKit::RakPeerInterface* m_QueryPeer = nullptr;
    NetKit::LightweightDatabaseClient m_QueryClient;
    NetKit::LightweightDatabaseClient* m_UpdateClient = nullptr;
    bool m_ConnectingForRegistration = false;
    bool m_QueryConnectPending = false;
    bool m_HostUpdateDeferred = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_RowIdentifier = -1;
    bool m_Registered = false;
    // Times are seconds since start; a registration never sent counts as long ago.
    double m_LastHostUpdateTime = -1.0e9;
    NetKit::SystemAddress m_MasterServerAddress;
    int32_t m_UpdateRate = 10;
    std::vector<NetKit::TableCellUpdate> m_Cells;
    bool m_DedicatedServer = false;
    double m_LastQueryTime = 0.0;
    NetworkManager* m_NetworkManager = nullptr;
    MasterServerMessageSink m_MessageSink = nullptr;
    const std::vector<std::string>* m_LocalAddressesForTests = nullptr;
};

// The manager in slot 14 of the manager table; null before it is loaded.
MasterServerInterface* GetMasterServerInterface();
void RegisterMasterServerInterfaceClass();

// The bytes sent after the identifier of table queries and row updates.
extern const uint8_t kMasterServerProtocol[3];

extern MessageDescriptor kMasterServerEventMessage;
extern MessageDescriptor kFailedToConnectToMasterServerMessage;
extern MessageDescriptor kDisconnectedFromMasterServerMessage;
