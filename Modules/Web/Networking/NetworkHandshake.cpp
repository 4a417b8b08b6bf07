// How a client reaches its server and becomes a player: directly, through the proxy or after a
// NAT punch-through; the initialisation handshake with its first view-ID batches; the proxy
// relay; and how either side sees the other go.
#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/RelayedAddress.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

namespace
{
// Takes a client from its connect request to a registered player, and removes it again when it
// leaves. ConnectAsClient opens the connection, HandleConnectionAccepted answers the acceptance
// with an init request, HandleInitRequest on the server creates the player and replies with its ID
// and view-ID batches, and HandleClientInit applies that reply. With a proxy in between,
// HandleProxyRelay unwraps the players' messages and feeds them to the same functions. Players are
// looked up by address throughout, so a relayed player is listed under the address quoted by the
// proxy, not the proxy's own.
void LogPlain(const std::string& text)
{
    // Unlike NetLog this does not consult m_DebugLevel, so these lines appear at level 0 too.
    LogMessage(text.c_str(), 0, "", __LINE__, kLogModeLog);
}
} // namespace

// Returns without waiting for an answer: 0 means the request was sent, -2 that the proxy could not
// be resolved or contacted, -3 that a direct connect was refused at once. The outcome arrives
// later as a packet in Dispatch, and the peer becomes a client only in HandleClientInit.
int32_t NetworkManager::ConnectAsClient(const char* address, uint16_t port, const std::string& password)
{
    if (m_NatPunchthroughEnabled)
        m_Peer->DetachPlugin(&m_NatPunchthrough);
    // With the flag left on, HandleConnectionAccepted could still take the facilitator for the
    // start of a punch-through.
    m_NatPunchthroughEnabled = false;
    if (m_UseProxy)
    {
        // A zero address is what ResetAddresses leaves when no proxy has been set. The port beside
        // it is already the default one, so only the host has to be looked up.
        if (m_ProxyAddress.binaryAddress == 0)
        {
            const std::string host = GetDefaultProxyHost();
            SystemAddress resolved;
            if (!ResolveAddress(host.c_str(), m_ProxyAddress.port, resolved))
            {
                NetError("Cannot resolve proxy address, make sure you are connected to the internet before connecting "
                         "to a server.");
                return -2;
            }
            // Kept for later connects, and needed now because IsFromProxy compares senders with
            // it.
            m_ProxyAddress = resolved;
        }
        // This connection is opened with the proxy's password. The server's own password travels
        // inside the init request once the proxy has accepted.
        if (!m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port, m_ProxyPassword.data(),
                             static_cast<int32_t>(m_ProxyPassword.size()), kConnectAttempts, kConnectIntervalMs))
        {
            NetError("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
            return -2;
        }
        NetLog("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        SystemAddress server;
        if (ResolveAddress(address, port, server))
            m_ServerAddress = server;
        // The argument may be m_ServerPassword itself, as when Dispatch connects after a pong;
        // assigning a string to itself leaves it unchanged.
        m_ServerPassword = password;
    }
    else if (!m_Peer->Connect(address, port, password.data(), static_cast<int32_t>(password.size()), kConnectAttempts,
                              kConnectIntervalMs))
    {
        NetError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                 "connections.");
        return -3;
    }
    NetLog("Running as client. No player ID set yet.");
    return 0;
}

// The order of the tests gives the acceptance its meaning: the facilitator for a client about to
// punch through, the facilitator for a server, the proxy for a server, and otherwise the server or
// proxy through which this client joins. Only the last case sends a client init request.
void NetworkManager::HandleConnectionAccepted(Packet& packet)
{
    const SystemAddress& sender = packet.systemAddress;
    if (sender == m_FacilitatorAddress && m_NatPunchthroughEnabled && m_PeerType != kServer)
    {
        LogPlain(FormatString("Connected to facilitator at %s\n", sender.ToString().c_str()).c_str());
        LogPlain(FormatString("Doing NAT punch through to %s using %s\n", m_NatTarget.ToString().c_str(),
                              sender.ToString().c_str())
                     .c_str());
        // The result comes back as one of the NAT packets. On success HandleNatEvent connects to
        // the target, and that acceptance passes through here again, this time as far as the init
        // request.
        m_NatPunchthrough.OpenNAT(m_NatTarget, m_FacilitatorAddress);
        return;
    }
    if (sender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        LogPlain(FormatString("Connected to facilitator at %s\n", sender.ToString().c_str()).c_str());
        return;
    }
    // A server contacts the proxy to be given a relay port. The answer carries the same
    // NET_PROXY_SERVER_INIT identifier and ends in HandleProxyServerInit.
    if (IsFromProxy(sender) && m_PeerType == kServer)
    {
        if (!m_UseProxy)
        {
            NetError("Connected to proxy server but proxy support not enabled.");
            return;
        }
        BitStream request;
        request.Write<uint8_t>(NET_PROXY_SERVER_INIT);
        request.Write<int32_t>(kProxyProtocolVersion);
        if (!m_Peer->Send(request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, sender, false))
            NetError("Failed to send server init to proxy server.");
        LogPlain(FormatString("Sending init req. to proxy server at %s", sender.ToString().c_str()).c_str());
        return;
    }
    BitStream request;
    if (m_UseProxy)
    {
        // 132: proxy version, the server's address, the password (when there is one), the NAT flag
        // and the network protocol version.
        request.Write<uint8_t>(NET_PROXY_CLIENT_INIT);
        request.Write<int32_t>(kProxyProtocolVersion);
        WriteRelayedAddress(request, m_ServerAddress);
        // The bit tells the reader whether a length follows. A password of 8 characters is sent as
        // a set bit, the 64-bit number 8 and eight bytes; without a password there is just the
        // clear bit.
        request.WriteBit(!m_ServerPassword.empty());
        if (!m_ServerPassword.empty())
        {
            request.Write<uint64_t>(m_ServerPassword.size());
            request.WriteBytes(m_ServerPassword.data(), static_cast<uint32_t>(m_ServerPassword.size()));
        }
        request.WriteBit(m_NatPunchthroughEnabled);
        request.Write<int32_t>(kNetworkProtocolVersion);
        LogPlain(
            FormatString("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str()).c_str());
    }
    else
    {
        // Set before the request goes out, because Dispatch compares the sender of the reply with
        // it. No password is written in this branch, since ConnectAsClient already gave it to
        // Connect.
        m_ServerAddress = sender;
        request.Write<uint8_t>(NET_REQUEST_CLIENT_INIT);
        request.Write<int32_t>(kNetworkProtocolVersion);
    }
    if (!m_Peer->Send(request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, sender, false))
        NetError("Failed to send client init to server.");
    NetLog("Connected to %s\n", sender.ToString().c_str());
}

// The stream must stand just past the identifier byte. For a direct client relayedAddress is null
// and sender is the player; for a relayed one sender is the proxy and relayedAddress names the
// player. The init reply is sent before the buffered RPCs, so the player is told its ID before
// calls are replayed to it.
void NetworkManager::HandleInitRequest(BitStream& stream, const SystemAddress& sender,
                                       const SystemAddress* relayedAddress, const std::string& guidText)
{
    // One player record per address: a repeated request would leave a second record that no
    // disconnection removes.
    const SystemAddress& playerAddress = relayedAddress != nullptr ? *relayedAddress : sender;
    if (FindPlayer(playerAddress) != nullptr)
    {
        NetError("Unhandled message %d from %s", NET_REQUEST_CLIENT_INIT, playerAddress.ToString().c_str());
        return;
    }
    int32_t version = 0;
    stream.Read(version);
    NetTrace("Network protocol version %d connected", version);
    // RemovePlayer gives back the init index but not the player ID, so a newcomer does not take
    // over the ID of someone who left.
    const int32_t playerID = ++m_LastPlayerID;
    ConnectedPlayer player;
    player.playerID = playerID;
    // This also brings the existing views into scope for the new slot, before the player is
    // listed.
    player.initIndex = AllocateInitIndex();
    player.relayed = relayedAddress != nullptr;
    player.address = playerAddress;
    player.guid = guidText;
    if (relayedAddress != nullptr)
        NetLog("Registering new proxied client %s", relayedAddress->ToString().c_str());
    m_Players.push_back(player);

    const int32_t batchSize = m_ViewIDAllocator.GetBatchSize();
    // Rounds up to enough batches to cover the minimum: 100 IDs in batches of 50 give 99 / 50 + 1
    // = 2, and 101 IDs give 3. A batch size of 0 would divide by zero, so it yields one batch.
    const int32_t batchCount = batchSize != 0 ? (m_MinimumAllocatableViewIDs - 1) / batchSize + 1 : 1;
    BitStream reply;
    reply.Write<uint8_t>(NET_CLIENT_INIT);
    // HandleClientInit reads this as the version, and the fields after it in exactly this order;
    // the two functions have to change together. With two batches the reply is 1 + 5 * 4 + 2 * 4 =
    // 29 bytes long.
    reply.Write<int32_t>(1);
    reply.Write<int32_t>(m_PlayerID);
    reply.Write<int32_t>(playerID);
    reply.Write<uint32_t>(static_cast<uint32_t>(batchSize));
    reply.Write<uint32_t>(static_cast<uint32_t>(batchCount));
    for (int32_t i = 0; i < batchCount; ++i)
        reply.Write<uint32_t>(static_cast<uint32_t>(m_ViewIDAllocator.AllocateBatch(playerID)));
    NetTrace("Allocated %d batches of size %d for player %d", batchCount, batchSize, playerID);
    if (SendToPlayer(reply, player, RELIABLE_ORDERED))
        NetLog("Sent initalization to player %d", playerID);
    else
        NetError("Failed to send initialization message to new client");
    SendBufferedRPCs(player);
    // Comes last, so script handlers run with the player already listed and its initialisation
    // already attempted.
    Broadcast(kPlayerConnectedMessage, playerID);
}

// A relayed player has no connection of its own to this server. Its message is wrapped behind
// NET_PROXY_TO_PLAYER and the player's address, and goes to the proxy. The result is that of Send,
// so it does not show that the player received anything.
bool NetworkManager::SendToPlayer(const BitStream& message, const ConnectedPlayer& player,
                                  PacketReliability reliability)
{
    if (!player.relayed)
        return m_Peer->Send(message, HIGH_PRIORITY, reliability, 0, player.address, false);
    BitStream relayed;
    relayed.Write<uint8_t>(NET_PROXY_TO_PLAYER);
    WriteRelayedAddress(relayed, player.address);
    // Copied by bit count, so a message that ends within a byte gains no padding. The false says
    // that the bits are laid out as in another stream, not right-aligned in their last byte.
    relayed.WriteBits(message.GetData(), message.GetNumberOfBitsUsed(), false);
    return m_Peer->Send(relayed, HIGH_PRIORITY, reliability, 0, m_ProxyAddress, false);
}

// Reads what HandleInitRequest wrote. The header is checked in full before any member changes, so
// a malformed message leaves the manager as it was. Dispatch has already checked the sender.
void NetworkManager::HandleClientInit(Packet& packet)
{
    BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    int32_t version = 0, serverPlayerID = 0, ownPlayerID = 0;
    // Both travel unsigned. A batch size above 0x7FFFFFFF would turn negative in the cast to
    // int32_t, and a batch count of 3 is accepted only with at least 96 bits still unread.
    uint32_t batchSize = 0, batchCount = 0;
    // The counts are the sender's word: each batch index takes 32 bits of what arrived.
    if (!stream.Read(version) || !stream.Read(serverPlayerID) || !stream.Read(ownPlayerID) || !stream.Read(batchSize) ||
        !stream.Read(batchCount) || batchSize > 0x7FFFFFFFu || batchCount > stream.GetNumberOfUnreadBits() / 32)
    {
        NetError("Malformed initialization message from %s", packet.systemAddress.ToString().c_str());
        return;
    }
    m_PlayerID = ownPlayerID;
    // The allocator has to know the server's batch size and both player IDs before it is fed the
    // indices below.
    m_ViewIDAllocator.Reset(static_cast<int32_t>(batchSize), m_MinimumAllocatableViewIDs, serverPlayerID, ownPlayerID);
    for (uint32_t i = 0; i < batchCount; ++i)
    {
        uint32_t index = 0;
        // A rejected index is logged and the loop goes on, so the remaining batches can still be
        // used.
        stream.Read(index);
        if (index > 0x7FFFFFFFu || !m_ViewIDAllocator.FeedBatch(static_cast<int32_t>(index)))
            NetError("Failed receiving RPC batch index");
    }
    // A client lists its server as a player too, so FindPlayer works for messages coming from it.
    // Through a proxy the packet's address is the proxy's, which is where those messages arrive
    // from.
    ConnectedPlayer server;
    server.playerID = serverPlayerID;
    server.initIndex = 0;
    server.address = packet.systemAddress;
    m_Players.push_back(server);
    m_PeerType = kClient;
    // One bit per group, so all 32 are enabled for sending; Disconnect sets them back to 0.
    m_SendingGroups = 0xFFFFFFFFu;
    // Until now the field held the real server's address, which HandleConnectionAccepted needed
    // for the relayed request. From here on the proxy stands in for the server.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Sent after the role and the player list are set, so a handler already finds a connected
    // client.
    Broadcast(kConnectedToServerMessage, 0);
    NetLog("Set player ID to %d\n", ownPlayerID);
}

// The service peers are sorted out by address first. On a server whatever remains is taken for a
// player, and RemovePlayer logs an error for an address it does not know.
void NetworkManager::HandleDisconnection(Packet& packet, uint8_t identifier)
{
    const SystemAddress& sender = packet.systemAddress;
    // ChangeFacilitator closes the old connection itself and remembers its address, so the
    // disconnect that follows is expected and needs no reaction.
    if (m_PeerType == kServer && (sender == m_PreviousMasterServer || sender == m_PreviousFacilitator))
        return;
    if (sender == m_ConnectionTesterAddress)
        return;
    if (sender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        // A server keeps its link to the facilitator, so it asks for a new one at once. Success
        // here means only that the request was sent; the acceptance is logged by
        // HandleConnectionAccepted.
        if (m_Peer->Connect(sender.ToString(false).c_str(), sender.port, nullptr, 0, kConnectAttempts,
                            kConnectIntervalMs))
            LogPlain("Connection lost to NAT facilitator, reconnecting.\n");
        else
            NetError("Failed to reconnect to NAT facilitator at %s\n", sender.ToString().c_str());
        return;
    }
    if (IsFromProxy(sender))
    {
        NetTrace("Lost connection to proxy server at %s", sender.ToString().c_str());
        // A proxied client reaches its server over this connection, so scripts hear of its loss as
        // the loss of the server.
        if (m_PeerType == kClient)
            Broadcast(kDisconnectedFromServerMessage, identifier);
        return;
    }
    if (m_PeerType == kServer)
    {
        // The ID has to be looked up before RemovePlayer erases the record; afterwards it would be
        // logged as -1.
        NetLog("A client has disconnected from this server. Player ID %d, IP %s", GetPlayerIDFromAddress(sender),
               sender.ToString().c_str());
        RemovePlayer(sender);
        return;
    }
    if (m_PeerType == kClient)
    {
        LogPlain("The server has disconnected from the client. Most likely the server has shut down.");
        // Scripts are told while m_PeerType and m_Players still describe the connection that
        // ended.
        Broadcast(kDisconnectedFromServerMessage, identifier);
        m_PeerType = kDisconnected;
        m_Players.clear();
    }
}

// Stops at the first match, which is enough because HandleInitRequest refuses a second record for
// the same address. Direct and relayed players both leave through here.
void NetworkManager::RemovePlayer(const SystemAddress& address)
{
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        if (m_Players[i].address != address)
            continue;
        // Marked before the broadcast and erased after it, so a handler can still look the player
        // up and the record already shows that it is leaving.
        m_Players[i].disconnecting = true;
        Broadcast(kPlayerDisconnectedMessage, m_Players[i].playerID);
        const int32_t initIndex = m_Players[i].initIndex;
        // Frees the slot for AllocateInitIndex: if the player with index 1 of 0, 1 and 2 leaves,
        // the next newcomer gets 1.
        if (initIndex >= 0 && static_cast<size_t>(initIndex) < m_UsedInitIndices.size())
            m_UsedInitIndices[static_cast<size_t>(initIndex)] = false;
        m_Players.erase(m_Players.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
    NetError("A client which was not in the connected player list disconnected. ???");
}

// The packet is an identifier byte, six bytes of player address, and then the player's own message
// from offset 7. Dispatch has already checked that the proxy sent it.
void NetworkManager::HandleProxyRelay(Packet& packet)
{
    BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    SystemAddress relayed;
    // Seven bytes of header and at least one of content are needed, or inner[0] below would lie
    // outside the packet.
    if (!ReadRelayedAddress(stream, relayed) || packet.length < 8)
    {
        NetError("Unhandled relayed message %d from %s", -1, packet.systemAddress.ToString().c_str());
        return;
    }
    m_ProxyAddress = packet.systemAddress;
    const uint8_t* inner = packet.data + 7;
    const uint32_t innerLength = packet.length - 7;
    uint8_t identifier = inner[0];
    // A timestamped message has its marker at byte 0, the time in bytes 1 to 8 and the real
    // identifier at byte 9, hence the minimum of 10. The inner pointer does not move, so the
    // handlers still see the timestamp.
    if (identifier == ID_TIMESTAMP && innerLength >= 10)
        identifier = inner[9];
    switch (identifier)
    {
    case ID_RPC:
        // The player's address is passed as the sender; with the proxy's address the RPC handlers
        // could not find the player's record.
        if (const char* error = m_Peer->HandleRPCPacket(inner, innerLength, relayed))
            NetError("Error receiving proxy RPC: %s", error);
        break;
    case ID_DISCONNECTION_NOTIFICATION:
        NetLog("A proxied client has disconnected from this server. Player ID %d, IP %s",
               GetPlayerIDFromAddress(relayed), relayed.ToString().c_str());
        // Only this player goes; the connection to the proxy stays up for the others.
        RemovePlayer(relayed);
        break;
    case NET_STATE_UPDATE:
    case NET_STATE_INITIAL:
        NetTrace("State update from client %s, through proxy", relayed.ToString().c_str());
        m_Scratch.SetData(inner, innerLength);
        ReceiveState(relayed);
        break;
    case NET_REQUEST_CLIENT_INIT:
    {
        BitStream request(inner, innerLength);
        request.IgnoreBits(8);
        int32_t proxyVersion = 0;
        request.Read(proxyVersion);
        NetTrace("Proxy version %d", proxyVersion);
        // HandleInitRequest reads the version itself, so the stream is rewound and the identifier
        // skipped once more.
        request.ResetReadPointer();
        request.IgnoreBits(8);
        HandleInitRequest(request, packet.systemAddress, &relayed, packet.guid.ToString());
        break;
    }
    default:
        NetError("Unhandled relayed message %d from %s", identifier, relayed.ToString().c_str());
        break;
    }
}

void NetworkManager::HandleProxyServerInit(Packet& packet)
{
    BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    int32_t version = 0;
    uint16_t port = 0;
    stream.Read(version);
    NetTrace("Proxy version %d", version);
    stream.Read(port);
    // The port also stays 0 when it cannot be read, so a truncated answer takes the failure path.
    // Scripts get OnServerInitialized either way, with -2 when a relay port was given and -1 when
    // not.
    if (port != 0)
    {
        m_RelayPort = port;
        NetTrace("Successfully initialized relay service from proxy server. Using port %u.", port);
        Broadcast(kServerInitializedMessage, -2);
    }
    else
    {
        NetError("Failed to initialize relay service from proxy server. No available ports reported.");
        Broadcast(kServerInitializedMessage, -1);
    }
}
