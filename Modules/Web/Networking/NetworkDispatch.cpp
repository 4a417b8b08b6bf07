// The network manager's packet dispatch: the kit's connection events, NAT punch-through results,
// pongs of an internal connect and the engine's own messages.
#include "Modules/Web/Networking/ConnectionTester.h"
#include "Modules/Web/Networking/NetworkManager.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

// Routes one received packet by the identifier its caller has already worked out; for a
// timestamped packet that is the inner identifier, while packet.data still begins with the
// timestamp. Refused or failed connection attempts are logged and passed to scripts through
// Broadcast, and longer exchanges go on to the handshake, state and proxy handlers. Messages meant
// for one role are first checked against m_PeerType or the sender's address, and a refused one is
// logged just like an unknown identifier. A punch-through that this peer started ends in
// HandleNatEvent, which connects to the address that was opened.
void NetworkManager::Dispatch(Packet& packet, uint8_t identifier)
{
    const std::string from = packet.systemAddress.ToString();
    switch (identifier)
    {
    case ID_RPC:
        // The return value is the error text, and null means there is nothing to report.
        if (const char* error = m_Peer->HandleRPCPacket(packet.data, packet.length, packet.systemAddress))
            NetError("%s", error);
        break;
    case ID_CONNECTION_REQUEST_ACCEPTED:
        HandleConnectionAccepted(packet);
        break;
    case ID_CONNECTION_ATTEMPT_FAILED:
        NetError("The connection request to %s failed. Are you sure the server can be connected to?", from.c_str());
        // The packet identifier itself becomes the integer that scripts receive as their
        // NetworkConnectionError.
        Broadcast(kFailedToConnectMessage, ID_CONNECTION_ATTEMPT_FAILED);
        break;
    case ID_ALREADY_CONNECTED:
        NetError("Failed to connect to %s because this system is already connected. This can occur when the network "
                 "connection is disconnected too quickly for the remote system to receive the disconnect "
                 "notification, for example when using Network.Disconnect(0).",
                 from.c_str());
        Broadcast(kFailedToConnectMessage, ID_ALREADY_CONNECTED);
        break;
    case ID_NEW_INCOMING_CONNECTION:
        // The tester has to be recognised before the role is looked at: a peer that is not a
        // server would otherwise close this connection with an error. On a server an ordinary
        // connection is just logged here, because the player record is made later, when
        // HandleInitRequest gets the client's request.
        if (packet.systemAddress == m_ConnectionTesterAddress)
        {
            // The tester service reached this peer's public address.
            if (m_ConnectionTester != nullptr)
            {
                // NetworkUpdate overwrites this field with the tester's own result each frame
                // while a tester exists, so the tester is told as well.
                m_ConnectionTestResult = kConnectionTestPublicReachable;
                m_ConnectionTester->ReportReachable();
            }
        }
        else if (m_PeerType == kServer)
            NetLog("New connection established (%s)", from.c_str());
        else
        {
            m_Peer->CloseConnection(packet.systemAddress, true);
            NetError("New incoming connection but not a server.");
        }
        break;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        NetError("The system we attempted to connect to is not accepting new connections.");
        Broadcast(kFailedToConnectMessage, ID_NO_FREE_INCOMING_CONNECTIONS);
        break;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        // The identifier goes along because it becomes the value of OnDisconnectedFromServer,
        // which lets scripts tell a notified disconnect from a lost connection.
        HandleDisconnection(packet, identifier);
        break;
    case ID_RSA_PUBLIC_KEY_MISMATCH:
        NetError("We preset an RSA public key which does not match what the system we connected to is using.");
        Broadcast(kFailedToConnectMessage, ID_RSA_PUBLIC_KEY_MISMATCH);
        break;
    case ID_CONNECTION_BANNED:
        NetError("We are banned from the system we attempted to connect to.");
        Broadcast(kFailedToConnectMessage, ID_CONNECTION_BANNED);
        break;
    case ID_INVALID_PASSWORD:
        // The address decides the wording only. Scripts get the same value in both cases, so the
        // log is where a wrong proxy password can be told from a wrong server password.
        if (IsFromProxy(packet.systemAddress))
            NetError("The proxy server is using a password and has refused our connection because we did not set it "
                     "correctly.");
        else
            NetError("The remote system is using a password and has refused our connection because we did not set "
                     "the correct password.");
        Broadcast(kFailedToConnectMessage, ID_INVALID_PASSWORD);
        break;
    case ID_MODIFIED_PACKET:
        NetError("A packet has been tampered with in transit.");
        break;
    case ID_PONG:
        LogMessage(FormatString("Received pong from %s", from.c_str()).c_str(), 0, "", __LINE__, kLogModeLog);
        if (m_InternalConnectPending)
        {
            // Cleared before connecting, so the first pong wins: later ones are merely logged, and
            // the five-second timeout in NetworkUpdate no longer applies.
            m_InternalConnectPending = false;
            ConnectAsClient(packet.systemAddress.ToString(false).c_str(), packet.systemAddress.port, m_ServerPassword);
        }
        break;
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    case ID_NAT_PUNCHTHROUGH_FAILED:
    case ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        HandleNatEvent(packet, identifier);
        break;
    case NET_STATE_UPDATE:
    case NET_STATE_INITIAL:
        // The state goes to its network view.
        m_Scratch.SetData(packet.data, packet.length);
        // The payload reaches ReceiveState through the shared m_Scratch, which therefore has to be
        // loaded first. The whole packet is loaded, identifier and any timestamp included.
        ReceiveState(packet.systemAddress);
        break;
    case NET_CLIENT_INIT:
        // Only the server this client connected to (or the proxy relaying it) assigns its player ID
        // and view-ID batches; a server never takes them.
        if (m_PeerType == kServer ||
            !(packet.systemAddress == m_ServerAddress || (m_UseProxy && IsFromProxy(packet.systemAddress))))
        {
            NetError("Unhandled message %d from %s", identifier, from.c_str());
            break;
        }
        HandleClientInit(packet);
        break;
    case NET_REMOVE_RPCS:
        if (m_PeerType != kServer)
        {
            NetError("Unhandled message %d from %s", identifier, from.c_str());
            break;
        }
        HandleRemoveRPCs(packet);
        break;
    case NET_REQUEST_CLIENT_INIT:
    {
        if (m_PeerType != kServer)
        {
            NetError("Unhandled message %d from %s", identifier, from.c_str());
            break;
        }
        m_Scratch.SetData(packet.data, packet.length);
        // HandleInitRequest expects the stream just past the identifier byte, at the protocol
        // version. The null address below marks a client connected directly; HandleProxyRelay
        // passes the player's address there instead.
        m_Scratch.IgnoreBits(8);
        HandleInitRequest(m_Scratch, packet.systemAddress, nullptr, packet.guid.ToString());
        break;
    }
    case NET_PROXY_FROM_PLAYER:
    case NET_PROXY_SERVER_INIT:
        // Only the proxy this peer uses may speak for other players or allot a relay port.
        if (!m_UseProxy || !IsFromProxy(packet.systemAddress))
        {
            NetError("Unhandled message %d from %s", identifier, from.c_str());
            break;
        }
        if (identifier == NET_PROXY_FROM_PLAYER)
            HandleProxyRelay(packet);
        else
            HandleProxyServerInit(packet);
        break;
    default:
        NetError("Unhandled message %d from %s", identifier, from.c_str());
        break;
    }
}

// The bytes after the identifier depend on the event: the target's GUID when the target is missing
// or lost, one bit for a failure, and one byte for a success. The last two tell whether this peer
// started the attempt.
void NetworkManager::HandleNatEvent(Packet& packet, uint8_t identifier)
{
    BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    // In both cases the peer that could not be reached is named in the payload, so it is read from
    // there and not taken from the packet's sender.
    if (identifier == ID_NAT_TARGET_NOT_CONNECTED || identifier == ID_NAT_CONNECTION_TO_TARGET_LOST)
    {
        NetGUID target;
        stream.Read(target.g);
        if (identifier == ID_NAT_TARGET_NOT_CONNECTED)
            NetError("NAT target %s not connected to NAT facilitator %s\n", target.ToString().c_str(),
                     packet.systemAddress.ToString().c_str());
        else
            NetError("Connection to target %s lost\n", target.ToString().c_str());
        Broadcast(kFailedToConnectMessage, identifier);
        return;
    }
    if (identifier == ID_NAT_PUNCHTHROUGH_FAILED)
    {
        // Stays false if the bit cannot be read, so a truncated message counts as the receiving
        // side and scripts hear nothing.
        bool initiated = false;
        stream.ReadBit(initiated);
        // The receiving side made no connection request of its own, so it only logs the failure.
        if (initiated)
        {
            NetError("Initiating NAT punchthrough attempt to target %s failed\n", packet.guid.ToString().c_str());
            Broadcast(kFailedToConnectMessage, ID_NAT_PUNCHTHROUGH_FAILED);
        }
        else
            NetError("Receiving NAT punchthrough attempt from target %s failed\n", packet.guid.ToString().c_str());
        return;
    }
    // The length test comes first because a one-byte packet has no data[1]. With a second byte of
    // 1 this peer started the punch and now connects; with 0, or with no second byte, it logs and
    // leaves connecting to the other side.
    if (packet.length >= 2 && packet.data[1] != 0)
    {
        LogMessage(
            FormatString("Successfully performed NAT punchthrough to %s\n", packet.systemAddress.ToString().c_str())
                .c_str(),
            0, "", __LINE__, kLogModeLog);
        // Dispatch takes NET_CLIENT_INIT only from m_ServerAddress or the proxy, so the address
        // has to be the one opened by the punch.
        m_ServerAddress = packet.systemAddress;
        if (!m_Peer->Connect(m_ServerAddress.ToString(false).c_str(), m_ServerAddress.port, m_ServerPassword.data(),
                             static_cast<int32_t>(m_ServerPassword.size()), kConnectAttempts, kConnectIntervalMs))
            NetError("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                     "existing connections.");
    }
    else
    {
        LogMessage(FormatString("Successfully accepted NAT punchthrough connection from %s\n",
                                packet.systemAddress.ToString().c_str())
                       .c_str(),
                   0, "", __LINE__, kLogModeLog);
    }
}
