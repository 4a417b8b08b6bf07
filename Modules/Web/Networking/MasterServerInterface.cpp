// The master-server client: host registration and its updates over the network manager's peer,
// host list queries over a peer of its own, and the master server's answers.
#include "Modules/Web/Networking/MasterServerInterface.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/RelayedAddress.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

// Host registration and host list queries run side by side: registration goes through
// m_UpdateClient on the network manager's peer, queries through m_QueryClient on m_QueryPeer. Both
// need a live connection, so a call made without one starts connecting, sets a pending flag and
// returns; when HandleMasterServerPacket sees the connection accepted, it clears the flag and
// repeats the call from the saved strings. NetworkUpdate drives the rest, resending the changed
// row at intervals, closing an idle query peer and draining its packets. Both sides share
// m_GameType and m_MasterServerAddress, so a redirect or a new game type on one side is seen by
// the other.
const uint8_t kMasterServerProtocol[3] = {2, 0, 0};

// The value is one of the MasterServerEvent constants.
MessageDescriptor kMasterServerEventMessage("OnMasterServerEvent", kSendToScripts, &PseudoTypes::Int,
                                            "MasterServerEvent");
// The value is either a packet identifier from the master server's answer or a negative code for a
// failure found locally: -2 and -3 come from QueryHostList, -5 from EnsureRegistrationConnection.
MessageDescriptor kFailedToConnectToMasterServerMessage("OnFailedToConnectToMasterServer", kSendToScripts,
                                                        &PseudoTypes::Int, "NetworkConnectionError");
MessageDescriptor kDisconnectedFromMasterServerMessage("OnDisconnectedFromMasterServer", kSendToScripts,
                                                       &PseudoTypes::Int, "NetworkDisconnection");

namespace
{
// The order is shared with kColumnTypes and with the values array in RefreshCells, which are
// joined by index, and HandleQueryReply reads cells back by the same positions. A column moved in
// one place must move in all of them.
const char* const kColumnNames[MasterServerInterface::kRowCellCount] = {
    "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment"};
// The address column is binary because it holds fixed-size slots padded with zero bytes, not one
// string.
const TableColumnType kColumnTypes[MasterServerInterface::kRowCellCount] = {
    kTableNumber, kTableString, kTableNumber, kTableNumber, kTableNumber, kTableBinary, kTableNumber, kTableString};

// Cells of a host-list row: the eight registered columns from 4, the host identifier text at 12.
const size_t kFirstRegisteredCell = 4;
// Follows directly after the registered columns: 4 + 8 = 12.
const size_t kHostIdentifierCell = 12;

// A number cell as an int32: the master server's word, so out-of-range values and NaN are clamped
// instead of converted.
int32_t CellInt(double value)
{
    // NaN is the one value that differs from itself, and it would pass both range tests below.
    if (!(value == value))
        return 0;
    if (value <= -2147483648.0)
        return INT32_MIN;
    // The bounds are tested before the cast because converting an out-of-range double to an
    // integer is undefined. So 3e9 gives 2147483647, while -7.9 reaches the cast and truncates to
    // -7.
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

// Clears isEmpty explicitly, so that a zero counts as a value and not as a missing cell.
TableCell NumberCell(double value)
{
    TableCell cell;
    cell.isEmpty = false;
    cell.number = value;
    return cell;
}

// Copies the whole string by its length, so zero bytes inside it survive; the address block
// depends on that.
TableCell BytesCell(const std::string& bytes)
{
    TableCell cell;
    cell.isEmpty = false;
    cell.bytes = bytes;
    return cell;
}

// Up to ten IPv4 addresses of interfaces that are up, loopback left out.
std::vector<std::string> LocalAddresses()
{
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    // On failure there is no list to free, hence the early return with an empty result.
    if (getifaddrs(&list) != 0)
    {
        PrintConsole("Error getting interface addresses");
        return addresses;
    }
    for (ifaddrs* entry = list; entry != nullptr && addresses.size() < MasterServerInterface::kMaximumLocalAddresses;
         entry = entry->ifa_next)
    {
        // An interface can be listed without an address, so the null test has to come before the
        // family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        // INET_ADDRSTRLEN is 16, room for the longest dotted address of 15 characters and its
        // terminator, the same size as kAddressCellSize.
        char text[INET_ADDRSTRLEN] = {};
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) == nullptr)
        {
            PrintConsole("%s: inet_ntop failed!\n", entry->ifa_name);
            continue;
        }
        if (strcmp(text, "127.0.0.1") != 0)
            addresses.push_back(text);
    }
    // The collected texts are copies, so nothing returned points into the freed list.
    freeifaddrs(list);
    return addresses;
}

// The value is labelled with the descriptor's own parameter type, so this suits only messages
// declared with an Int parameter, as the three above are.
void SendToAllGameObjects(const MessageDescriptor& message, int32_t value)
{
    MessageData data;
    data.SetData(value, message.parameterType);
    SendMessageToAllGameObjects(message, data);
}
} // namespace

ObjectTypeInfo MasterServerInterface::s_TypeRecord;

// A binary address of 0 marks the master server as unresolved; ResolveMasterServerAddress fills it
// in on first use and keeps the port given here.
MasterServerInterface::MasterServerInterface(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_MasterServerAddress(0, kDefaultMasterServerPort)
{
    m_QueryPeer = CreateRakPeer();
    m_UpdateClient = new LightweightDatabaseClient();
    // Both database clients get the same header bytes, so queries and row updates speak the same
    // protocol version.
    m_UpdateClient->SetMessageHeader(kMasterServerProtocol, sizeof(kMasterServerProtocol));
    m_QueryClient.SetMessageHeader(kMasterServerProtocol, sizeof(kMasterServerProtocol));
    // Starts the 20 second idle period that NetworkUpdate measures for the query peer.
    m_LastQueryTime = Now();
}

// Frees only the update client. CleanupBeforeDestroy must have run first, since it detaches both
// clients from their peers and destroys the query peer.
MasterServerInterface::~MasterServerInterface()
{
    delete m_UpdateClient;
}

void MasterServerInterface::CleanupBeforeDestroy()
{
    // The network manager owns this peer, which may live on, so the plugin is detached before the
    // destructor deletes it.
    if (m_UpdateClient != nullptr && m_UpdateClient->GetPeer() != nullptr)
        m_UpdateClient->GetPeer()->DetachPlugin(m_UpdateClient);
    // Passing null destroys the current peer and leaves none, the state NetworkUpdate checks for.
    // It happens while m_QueryClient, a plugin of that peer, still exists.
    ReplaceQueryPeer(nullptr);
    RemoveManagerFromTable(this);
    GlobalGameManager::CleanupBeforeDestroy();
}

// Takes ownership of the new peer, which may be null but must not be the one already held, because
// that one is destroyed here. The query client is attached later, by QueryHostList.
void MasterServerInterface::ReplaceQueryPeer(RakPeerInterface* peer)
{
    if (m_QueryPeer != nullptr)
    {
        m_QueryPeer->DetachPlugin(&m_QueryClient);
        DestroyRakPeer(m_QueryPeer);
    }
    m_QueryPeer = peer;
}

// No field of this class is transferred, so the address, update rate and registration state are
// not kept in serialized data.
template <class TransferFunction> void MasterServerInterface::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

NetworkManager* MasterServerInterface::GetNetwork() const
{
    // A manager set explicitly wins over the one in the table. The result can be null, so callers
    // have to test it.
    return m_NetworkManager != nullptr ? m_NetworkManager : GetNetworkManager();
}

double MasterServerInterface::Now() const
{
    return GetElapsedTimeSinceStart();
}

// False without a network manager, so a true result also proves that GetNetwork returned one;
// HandleRedirect relies on this.
bool MasterServerInterface::IsServer() const
{
    const NetworkManager* network = GetNetwork();
    return network != nullptr && network->GetPeerType() == kServer;
}

int32_t MasterServerInterface::DebugLevel() const
{
    const NetworkManager* network = GetNetwork();
    return network != nullptr ? network->GetDebugLevel() : 0;
}

// Without a network manager the debug level is 0, so messages of level 1 and above stay silent.
void MasterServerInterface::LogAt(int32_t level, const char* text) const
{
    if (DebugLevel() >= level)
        LogMessage(text, 0, "", __LINE__, kLogModeLog, 0);
}

void MasterServerInterface::Error(const char* text) const
{
    LogMessage(text, 0, "", __LINE__, kLogModeErrorDefault, GetInstanceID());
}

// A sink replaces the delivery to game objects; the two are never both used for one message.
void MasterServerInterface::Broadcast(const MessageDescriptor& message, int32_t value)
{
    if (m_MessageSink != nullptr)
        m_MessageSink(*this, message, value);
    else
        SendToAllGameObjects(message, value);
}

// Resolves once and then reuses the address. One set by SetMasterServerAddress or by a redirect
// counts as resolved and is not looked up again.
bool MasterServerInterface::ResolveMasterServerAddress()
{
    if (m_MasterServerAddress.binaryAddress != 0)
        return true;
    // The default host name is a boot-configuration setting, empty unless set: nothing is contacted then.
    const std::string host = GetDefaultMasterServerHost();
    SystemAddress resolved;
    if (host.empty() || !ResolveAddress(host.c_str(), m_MasterServerAddress.port, resolved))
    {
        Error("Cannot resolve master server address, you must be connected to the internet before using it or set "
              "the address to something accessible to you.");
        return false;
    }
    // Only the binary address is taken over, so a port set beforehand stays in force.
    m_MasterServerAddress.binaryAddress = resolved.binaryAddress;
    return true;
}

// Returns before any answer exists: the list is filled by HandleQueryReply, which then broadcasts
// kHostListReceived.
void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Recorded before the checks, so even a call that is turned down postpones the idle shutdown
    // in NetworkUpdate.
    m_LastQueryTime = Now();
    // A query made while connecting is dropped, and the game type already waiting is the one sent
    // on connection.
    if (m_QueryConnectPending)
        return;
    if (gameType.empty())
    {
        Error("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // Stored before connecting because the accepted-connection handler repeats the query from it,
    // and HandleQueryReply copies it into each host.
    m_GameType = gameType;
    if (!ResolveMasterServerAddress())
        return;
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
    {
        m_QueryClient.QueryTable(m_GameType.c_str(), m_MasterServerAddress);
        return;
    }
    if (!m_QueryPeer->Startup(1, 30, 0))
    {
        Broadcast(kFailedToConnectToMasterServerMessage, -2);
        return;
    }
    // The peer is reused between queries, so the client may still be attached from an earlier one.
    if (!m_QueryPeer->IsAttached(&m_QueryClient))
        m_QueryPeer->AttachPlugin(&m_QueryClient);
    // Success means only that the attempt has begun; its outcome arrives later as a packet.
    if (!m_QueryPeer->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, nullptr, 0,
                              NetworkManager::kConnectAttempts, NetworkManager::kConnectIntervalMs))
    {
        if (m_QueryPeer->NumberOfConnections() >= m_QueryPeer->GetMaximumNumberOfPeers())
            Error("Internal error while connecting to master server. Too many connected peers.");
        else
        {
            Error("Internal error while attempting to connect to master server.");
            Broadcast(kFailedToConnectToMasterServerMessage, -3);
        }
    }
    m_QueryConnectPending = true;
}

// True means a row can be sent now. False covers both a failure and an attempt just started, so
// callers simply return and leave the rest to the packet handler.
bool MasterServerInterface::EnsureRegistrationConnection()
{
    NetworkManager* network = GetNetwork();
    if (network == nullptr)
        return false;
    RakPeerInterface* peer = network->GetPeer();
    if (peer->IsActive() && peer->IsConnected(m_MasterServerAddress))
        return true;
    if (!ResolveMasterServerAddress())
        return false;
    if (!peer->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, nullptr, 0,
                       NetworkManager::kConnectAttempts, NetworkManager::kConnectIntervalMs))
    {
        Error("Internal error while attempting to connect to master server\n");
        Broadcast(kFailedToConnectToMasterServerMessage, -5);
        return false;
    }
    LogAt(1, FormatString("Attempting to connect to master server at %s:%d",
                          m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port));
    // Holds back RegisterHost, periodic updates and the idle shutdown until the attempt ends.
    // Acceptance leads to RegisterHost with the saved names, even when SendHostUpdate started the
    // attempt.
    m_ConnectingForRegistration = true;
    return false;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    // Silently drops calls that follow the last update too closely: after an update at 10.0 s, a
    // call at 11.5 s is ignored and one at 12.0 s goes on. The field's initial value lets the
    // first call through.
    if (m_ConnectingForRegistration || Now() - m_LastHostUpdateTime < 2.0)
        return;
    NetworkManager* network = GetNetwork();
    if (gameType.empty())
    {
        Error("Empty game type given during host registration, aborting");
        Broadcast(kMasterServerEventMessage, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        Error("Empty game name given during host registration, aborting");
        Broadcast(kMasterServerEventMessage, kRegistrationFailedGameName);
        return;
    }
    // An internal port of 0 is taken to mean that the peer is not running yet, so there is nothing
    // for players to join.
    if (network == nullptr || network->GetPeer()->GetInternalID().port == 0)
    {
        Error("It's not possible to register a host until it is running.");
        Broadcast(kMasterServerEventMessage, kRegistrationFailedNoServer);
        return;
    }
    // Saved before the connection check, because the method may return there and be called again
    // with these values once connected.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    if (!network->GetPeer()->IsAttached(m_UpdateClient))
        network->GetPeer()->AttachPlugin(m_UpdateClient);
    if (!EnsureRegistrationConnection())
        return;
    // The result is ignored on purpose of the flow here: a registration sends its row even when no
    // cell has changed, unlike SendHostUpdate.
    RefreshCells();
    m_LastHostUpdateTime = Now();
    SendRowUpdate();
    const bool nat = network->IsNatPunchthroughEnabled();
    const std::string& password = network->GetPeer()->GetIncomingPassword();
    // Cells 2 and 3 are the connected players and the player limit; they exist because
    // RefreshCells fills all eight when there is a network manager. The password is tested only
    // for being empty, and its text is not logged.
    LogAt(2, FormatString("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", "
                          "%d, %d, %s, \"%s\"",
                          nat ? "" : "non-", m_GameName.c_str(), CellInt(m_Cells[2].cell.number),
                          CellInt(m_Cells[3].cell.number),
                          password.empty() ? "not password protected" : "password protected", m_Comment.c_str()));
    // Set on sending, without waiting for an answer; the row's identifier comes later in
    // MS_ROW_IDENTIFIER.
    m_Registered = true;
}

void MasterServerInterface::SendRowUpdate()
{
    // An identifier of -1 means that none has been assigned, so the flag is false and the number
    // beside it, -1 cast to 4294967295, carries no meaning.
    m_UpdateClient->UpdateRow(m_GameType.c_str(), 1, m_RowIdentifier != -1, static_cast<uint32_t>(m_RowIdentifier),
                              m_Cells, m_MasterServerAddress);
}

// Rebuilds the row from the current network state and returns true only if it differs from
// m_Cells, which then holds the new values.
bool MasterServerInterface::RefreshCells()
{
    NetworkManager* network = GetNetwork();
    if (network == nullptr)
        return false;
    const std::vector<std::string> addresses =
        m_LocalAddressesForTests != nullptr ? *m_LocalAddressesForTests : LocalAddresses();
    if (addresses.empty())
        Error("Could not retrieve internal IP address. Host registration failed.");
    std::string addressBytes;
    for (const std::string& address : addresses)
    {
        std::string slot = address.substr(0, kAddressCellSize - 1);
        slot.resize(kAddressCellSize, '\0');
        addressBytes += slot;
    }
    RakPeerInterface* peer = network->GetPeer();
    // Unless the server is dedicated, its own player is added to both counts: 3 connected players
    // with a limit of 8 are listed as 4 and 9, on a dedicated server as 3 and 8.
    const int32_t self = m_DedicatedServer ? 0 : 1;
    const TableCell values[kRowCellCount] = {
        NumberCell(network->IsNatPunchthroughEnabled() ? 1 : 0),
        BytesCell(m_GameName),
        NumberCell(static_cast<double>(network->GetPlayers().size()) + self),
        NumberCell(static_cast<double>(network->GetMaximumConnections()) + self),
        NumberCell(peer->GetIncomingPassword().empty() ? 0 : 1),
        BytesCell(addressBytes),
        NumberCell(peer->GetInternalID().port),
        BytesCell(m_Comment),
    };
    // Before the first call m_Cells is empty, so the size test alone makes the row count as
    // changed.
    bool same = m_Cells.size() == kRowCellCount;
    for (int32_t i = 0; same && i < kRowCellCount; ++i)
        same = m_Cells[i].cell == values[i];
    if (same)
        return false;
    m_Cells.assign(kRowCellCount, TableCellUpdate());
    for (int32_t i = 0; i < kRowCellCount; ++i)
    {
        m_Cells[i].columnName = kColumnNames[i];
        m_Cells[i].columnType = kColumnTypes[i];
        m_Cells[i].cell = values[i];
    }
    return true;
}

void MasterServerInterface::SendHostUpdate()
{
    if (m_HostUpdateDeferred)
    {
        LogAt(1, "Still waiting for a master server reponse to another host update, ignoring this update.");
        return;
    }
    if (!EnsureRegistrationConnection())
        return;
    // An unchanged row leaves m_LastHostUpdateTime alone, so once the interval has passed, the
    // next change is sent as soon as NetworkUpdate runs.
    if (!RefreshCells())
        return;
    m_LastHostUpdateTime = Now();
    SendRowUpdate();
    if (m_RowIdentifier == -1)
        LogAt(1, "Sent new host update to master server");
    else
        LogAt(1, FormatString("Sent host update to master server with identifier %d", m_RowIdentifier));
    m_Registered = true;
}

// Removes the row only if the master server is connected, but forgets the registration locally in
// either case.
void MasterServerInterface::UnregisterHost()
{
    NetworkManager* network = GetNetwork();
    if (network != nullptr && network->GetPeer()->IsConnected(m_MasterServerAddress))
    {
        // Needs the game type and row identifier, so it must come before they are reset below.
        m_UpdateClient->RemoveRow(m_GameType.c_str(), static_cast<uint32_t>(m_RowIdentifier), m_MasterServerAddress);
        if (network->GetPeerType() == kServer)
            network->GetPeer()->DetachPlugin(m_UpdateClient);
    }
    m_RowIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::Disconnect()
{
    UnregisterHost();
    m_QueryPeer->Shutdown(200);
    // QueryHostList attaches the client again when the next query needs it.
    m_QueryPeer->DetachPlugin(&m_QueryClient);
}

void MasterServerInterface::NetworkUpdate()
{
    if (m_QueryPeer == nullptr)
        return;
    const double now = Now();
    // A rate of 0 or less turns periodic updates off. The comparison is strict: at a rate of 10, a
    // row sent at 100 s is due again only after 110 s.
    if (m_UpdateRate > 0 && m_Registered && now - m_LastHostUpdateTime > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_ConnectingForRegistration)
        SendHostUpdate();
    // The query peer is closed after 20 seconds without a QueryHostList call, unless a
    // registration is active or being set up.
    if (m_QueryPeer->IsActive() && !m_Registered && !m_ConnectingForRegistration && now - m_LastQueryTime > 20.0)
        m_QueryPeer->Shutdown(50);
    // Empties the queue on each call. A packet belongs to the peer and is handed back once
    // handled.
    while (Packet* packet = m_QueryPeer->Receive())
    {
        HandleMasterServerPacket(*packet);
        m_QueryPeer->DeallocatePacket(packet);
    }
}

// Resets local state without asking the master server to remove the row, which is what Disconnect
// does.
void MasterServerInterface::NetworkShutdown()
{
    m_QueryPeer->Shutdown(100);
    m_HostList.clear();
    // Back to unresolved, so a redirected or explicitly set address is forgotten and the default
    // host is looked up on the next use.
    m_MasterServerAddress = SystemAddress(0, kDefaultMasterServerPort);
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_ConnectingForRegistration = false;
    m_QueryConnectPending = false;
    m_HostUpdateDeferred = false;
    m_RowIdentifier = -1;
    m_Registered = false;
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}

void MasterServerInterface::HandleMasterServerPacket(Packet& packet)
{
    const std::string from = packet.systemAddress.ToString();
    // An empty packet is given identifier 0, so its data is not read.
    const uint8_t identifier = packet.length > 0 ? packet.data[0] : 0;
    switch (identifier)
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        LogAt(1, FormatString("Connected to master server at %s", from.c_str()));
        if (m_ConnectingForRegistration)
        {
            // Cleared before the call, since RegisterHost returns at once while it is set.
            m_ConnectingForRegistration = false;
            // Copies, because RegisterHost takes references and assigns them to these same
            // members.
            const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
            RegisterHost(type, name, comment);
        }
        if (m_QueryConnectPending)
        {
            // As above, the flag has to be down before QueryHostList will do anything.
            m_QueryConnectPending = false;
            const std::string type = m_GameType;
            QueryHostList(type);
        }
        if (m_HostUpdateDeferred)
        {
            m_HostUpdateDeferred = false;
            SendHostUpdate();
        }
        break;
    case ID_CONNECTION_ATTEMPT_FAILED:
        Error(FormatString("Failed to connect to master server at %s", from.c_str()));
        Broadcast(kFailedToConnectToMasterServerMessage, ID_CONNECTION_ATTEMPT_FAILED);
        // Lets a later RegisterHost call start a new attempt.
        m_ConnectingForRegistration = false;
        m_HostUpdateDeferred = false;
        m_Registered = false;
        break;
    case ID_ALREADY_CONNECTED:
        Error("Already connected to the master server, the server probably hasn't cleaned up because of an abrupt "
              "disconnection.");
        Broadcast(kFailedToConnectToMasterServerMessage, ID_ALREADY_CONNECTED);
        // Without this, later QueryHostList calls would keep returning early.
        m_QueryConnectPending = false;
        break;
    case ID_DISCONNECTION_NOTIFICATION:
        LogAt(1, "Disconnected from master server");
        Broadcast(kDisconnectedFromMasterServerMessage, ID_DISCONNECTION_NOTIFICATION);
        m_QueryConnectPending = false;
        break;
    case ID_CONNECTION_LOST:
        if (IsServer())
        {
            LogAt(1, "Lost connection to master server, reconnecting and resending host info");
            m_ConnectingForRegistration = false;
            m_HostUpdateDeferred = false;
            m_Registered = false;
            // With the connection gone, this starts a new one, and the row is sent by RegisterHost
            // on acceptance. m_RowIdentifier is kept, so the resend still names the same row.
            SendHostUpdate();
        }
        else
        {
            Error("Connection with master server lost");
            Broadcast(kDisconnectedFromMasterServerMessage, ID_CONNECTION_LOST);
            m_QueryConnectPending = false;
        }
        break;
    case ID_CONNECTION_BANNED:
        Error("Temporarily banned from the master server");
        Broadcast(kFailedToConnectToMasterServerMessage, ID_CONNECTION_BANNED);
        break;
    case ID_DATABASE_QUERY_REPLY:
        HandleQueryReply(packet);
        break;
    case ID_DATABASE_UNKNOWN_TABLE:
        Error("Unkown game type");
        break;
    case ID_DATABASE_INCORRECT_PASSWORD:
        Error("Incorrect master server password");
        break;
    case MS_ROW_IDENTIFIER:
    {
        BitStream stream(packet.data, packet.length);
        // Skips the identifier byte already read above.
        stream.IgnoreBits(8);
        uint32_t row = 0;
        if (!stream.Read(row))
        {
            Error(FormatString("Unknown message from master server (%s) %d", from.c_str(), identifier));
            break;
        }
        LogAt(1, FormatString("Received identifier %u from master server", row));
        Broadcast(kMasterServerEventMessage, kRegistrationSucceeded);
        // Later row updates carry this number. It is stored after the broadcast, so a sink called
        // there still reads the previous one.
        m_RowIdentifier = static_cast<int32_t>(row);
        break;
    }
    case MS_REDIRECT:
        HandleRedirect(packet);
        break;
    case MS_TEXT:
        HandleText(packet);
        break;
    default:
        Error(FormatString("Unknown message from master server (%s) %d", from.c_str(), identifier));
        break;
    }
}

void MasterServerInterface::HandleQueryReply(Packet& packet)
{
    LogAt(1, "Incoming host list query response from master server.");
    BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    Table table;
    const bool decoded = DeserializeTable(stream, table);
    // The old list goes even if decoding failed, so hosts from two replies are never mixed.
    m_HostList.clear();
    if (!decoded)
        Error("Received malformed data in the host list from the master server\n");
    for (const TableRow& row : table.rows)
    {
        // The identifier text is at index 12, so a usable row has at least 13 cells. A bad row is
        // skipped and the others are still read.
        if (row.cells.size() <= kHostIdentifierCell)
        {
            Error("Received malformed data in the host list from the master server\n");
            continue;
        }
        const TableCell* cells = &row.cells[kFirstRegisteredCell];
        const TableCell& addresses = cells[5];
        // Name, addresses, a nonzero port and the host identifier are required. The index is
        // relative to the registered columns, so cells[5] is cell 9 of the row.
        const bool wellFormed = !cells[1].isEmpty && table.columns[kFirstRegisteredCell + 5].type == kTableBinary &&
                                !addresses.isEmpty && !addresses.bytes.empty() && !cells[6].isEmpty &&
                                cells[6].number != 0 && !row.cells[kHostIdentifierCell].isEmpty;
        if (!wellFormed)
        {
            Error("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host;
        host.useNat = CellInt(cells[0].number);
        // The row does not carry its game type, so that is taken from the saved query; counts and
        // port go through CellInt to stay within int32 range.
        host.gameType = m_GameType;
        host.gameName = cells[1].bytes;
        host.connectedPlayers = CellInt(cells[2].number);
        host.playerLimit = CellInt(cells[3].number);
        host.passwordProtected = cells[4].number != 0;
        host.port = CellInt(cells[6].number);
        host.comment = cells[7].isEmpty ? std::string() : cells[7].bytes;
        host.guid = row.cells[kHostIdentifierCell].bytes;
        // A block that is not a whole number of slots yields no addresses, but the host is still
        // listed.
        if (addresses.bytes.size() % kAddressCellSize != 0)
            Error(FormatString("Malformed data inside IP information packet. Size was %f",
                               static_cast<double>(addresses.bytes.size())));
        else
        {
            for (size_t offset = 0; offset < addresses.bytes.size(); offset += kAddressCellSize)
            {
                const std::string slot = addresses.bytes.substr(offset, kAddressCellSize);
                // Takes the text before the padding; if a slot has no zero byte, find returns npos
                // and all 16 characters are used.
                const std::string text = slot.substr(0, slot.find('\0'));
                // The first empty slot ends the list.
                if (text.empty())
                    break;
                host.ip.push_back(text);
            }
        }
        m_HostList.push_back(host);
    }
    // Sent for an empty or partly rejected list too, so whoever waits for the reply is always
    // told.
    Broadcast(kMasterServerEventMessage, kHostListReceived);
}

void MasterServerInterface::HandleRedirect(Packet& packet)
{
    BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    SystemAddress master, facilitator;
    // Both addresses are read before anything changes, so a packet cut short leaves the current
    // master server in place.
    if (!ReadRelayedAddress(stream, master) || !ReadRelayedAddress(stream, facilitator))
    {
        Error(FormatString("Unknown message from master server (%s) %d", packet.systemAddress.ToString().c_str(),
                           MS_REDIRECT));
        return;
    }
    NetworkManager* network = GetNetwork();
    if (network != nullptr)
    {
        network->ChangeFacilitator(facilitator);
        // Must precede the assignment below, while the member still holds the address being left.
        network->SetPreviousMasterServer(m_MasterServerAddress);
    }
    const SystemAddress old = m_MasterServerAddress;
    m_MasterServerAddress = master;
    m_ConnectingForRegistration = false;
    m_HostUpdateDeferred = false;
    m_Registered = false;
    if (IsServer())
    {
        // IsServer has shown that the network manager exists. The connection is closed by the
        // saved old address, since the member already names the new server.
        network->GetPeer()->CloseConnection(old, true);
        LogAt(1, FormatString("Redirecting master server host updates to %s", master.ToString().c_str()));
        LogAt(1, FormatString("Changing facilitator location to %s", facilitator.ToString().c_str()));
        // Connects to the new address, and the row follows once that connection is accepted.
        SendHostUpdate();
        return;
    }
    LogAt(1, FormatString("Redirecting master server host list queries to %s", master.ToString().c_str()));
    LogAt(1, FormatString("Changing facilitator location to %s", facilitator.ToString().c_str()));
    // The query peer leaves the old server first, then the same game type is asked for at the new
    // address.
    m_QueryPeer->Shutdown(200);
    m_QueryPeer->DetachPlugin(&m_QueryClient);
    const std::string type = m_GameType;
    QueryHostList(type);
}

void MasterServerInterface::HandleText(Packet& packet)
{
    BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    uint32_t length = 0;
    // The length is the sender's word: it must fit in what arrived.
    if (!stream.Read(length) || length > stream.GetNumberOfUnreadBits() / 8)
    {
        Error(FormatString("Unknown message from master server (%s) %d", packet.systemAddress.ToString().c_str(),
                           MS_TEXT));
        return;
    }
    if (length == 0)
        return;
    // The check above also bounds this allocation: with 120 bits left, a length of 15 is accepted
    // and 16 is refused.
    std::string text(length, '\0');
    stream.ReadBytes(text.data(), length);
    // The text is printed as a C string, so it ends at the first zero byte it contains.
    LogMessage(FormatString("Message from master server: %s", text.c_str()).c_str(), 0, "", __LINE__, kLogModeLog);
}

MasterServerInterface* GetMasterServerInterface()
{
    // The cast is unchecked and relies on this slot holding no other type of manager.
    return static_cast<MasterServerInterface*>(GetManagerFromTable(kMasterServerInterfaceSlot));
}

void RegisterMasterServerInterfaceClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        MasterServerInterface::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "MasterServerInterface", "",
        kClassIDMasterServerInterface, sizeof(MasterServerInterface), &ProduceObjectOfClass<MasterServerInterface>,
        false, true));
}

// Constructed during static initialization, so the class is handed over for registration without
// an explicit call.
static ClassRegistrar s_MasterServerInterfaceRegistrar(&RegisterMasterServerInterfaceClass);
