// The proxy and facilitator stand-ins of the network tests.
#include "Modules/Web/Networking/TestSupport/ProxyStandIn.h"

#include <cstring>

#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/RelayedAddress.h"
#include "StandIns/NetKit/NatPunchthroughClient.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

ProxyStandIn::ProxyStandIn(uint16_t relayPort) : m_Peer(CreateRakPeer()), m_RelayPort(relayPort)
{
    // Kept for IsRunning, so a test can find out that the peer did not start.
    m_Running = m_Peer->Startup(8, 0, 0);
    m_Peer->SetTimeoutTime(500);
}

ProxyStandIn::~ProxyStandIn()
{
    DestroyRakPeer(m_Peer);
}

bool ProxyStandIn::IsRunning() const
{
    return m_Running;
}

SystemAddress ProxyStandIn::GetAddress() const
{
    return m_Peer->GetInternalID();
}

void ProxyStandIn::SetPassword(const char* password)
{
    m_Peer->SetIncomingPassword(password, static_cast<int32_t>(std::strlen(password)));
}

const ProxyStandIn::Route* ProxyStandIn::RouteOfClient(const SystemAddress& client) const
{
    // The first match wins if a client has asked more than once. The pointer leads into m_Routes
    // and holds only until the next route is added.
    for (const Route& route : m_Routes)
        if (route.client == client)
            return &route;
    return nullptr;
}

void ProxyStandIn::Step()
{
    while (Packet* packet = m_Peer->Receive())
    {
        Relay(*packet);
        m_Peer->DeallocatePacket(packet);
    }
}

void ProxyStandIn::Relay(const Packet& packet)
{
    if (packet.length == 0)
        return;
    BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    const uint8_t identifier = packet.data[0];
    if (identifier == NET_PROXY_SERVER_INIT)
    {
        BitStream reply;
        // The reply carries the same identifier as the request, followed by a number and the relay
        // port given to the constructor.
        reply.Write<uint8_t>(NET_PROXY_SERVER_INIT);
        reply.Write<int32_t>(1);
        reply.Write<uint16_t>(m_RelayPort);
        m_Peer->Send(reply, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
    }
    else if (identifier == NET_PROXY_CLIENT_INIT)
    {
        int32_t proxyVersion = 0;
        Route route;
        route.client = packet.systemAddress;
        bool hasPassword = false;
        // A request cut short in these fields is dropped before a route exists or the server hears
        // of it.
        if (!stream.Read(proxyVersion) || !ReadRelayedAddress(stream, route.server) || !stream.ReadBit(hasPassword))
            return;
        if (hasPassword)
        {
            uint64_t length = 0;
            // The length is a 64-bit number from the message. Comparing it with the unread bytes
            // first keeps length * 8 from wrapping and the cast to 32 bits from losing anything:
            // with 40 bits left, 5 passes and 6 is refused.
            if (!stream.Read(length) || length > stream.GetNumberOfUnreadBits() / 8)
                return;
            // The password is stepped over, neither checked nor passed on.
            stream.IgnoreBits(static_cast<uint32_t>(length * 8));
        }
        bool nat = false;
        int32_t networkVersion = 0;
        stream.ReadBit(nat);
        stream.Read(networkVersion);
        // Remembered so that the client's leaving, which names no server, can be passed to the
        // right one later.
        m_Routes.push_back(route);
        BitStream relayed;
        relayed.Write<uint8_t>(NET_PROXY_FROM_PLAYER);
        WriteRelayedAddress(relayed, route.client);
        // After the 135 and the client's address comes a message of the kind a client would send
        // itself, here rebuilt with the network version it gave.
        relayed.Write<uint8_t>(NET_REQUEST_CLIENT_INIT);
        relayed.Write<int32_t>(networkVersion);
        m_Peer->Send(relayed, HIGH_PRIORITY, RELIABLE_ORDERED, 0, route.server, false);
    }
    else if (identifier == NET_PROXY_TO_PLAYER)
    {
        SystemAddress client;
        // The header is 7 bytes, one of identifier and six of address, and at least one byte must
        // follow it. Of a 10-byte packet the last 3 go out.
        if (!ReadRelayedAddress(stream, client) || packet.length <= 7)
            return;
        // The wrapping is taken off, so the client receives the bytes as if the server had sent
        // them directly.
        m_Peer->Send(packet.data + 7, packet.length - 7, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client, false);
    }
    else if (identifier == ID_DISCONNECTION_NOTIFICATION || identifier == ID_CONNECTION_LOST)
    {
        // Only addresses that sent a client request have a route, so a server's own leaving ends
        // here.
        const Route* route = RouteOfClient(packet.systemAddress);
        if (route == nullptr)
            return;
        BitStream relayed;
        relayed.Write<uint8_t>(NET_PROXY_FROM_PLAYER);
        WriteRelayedAddress(relayed, route->client);
        // A lost connection is passed on as an ordinary disconnection too, so the server sees one
        // kind of leaving.
        relayed.Write<uint8_t>(ID_DISCONNECTION_NOTIFICATION);
        m_Peer->Send(relayed, HIGH_PRIORITY, RELIABLE_ORDERED, 0, route->server, false);
    }
}

FacilitatorStandIn::FacilitatorStandIn() : m_Peer(CreateRakPeer()), m_Plugin(new NatPunchthroughFacilitator())
{
    m_Peer->Startup(8, 0, 0);
    m_Peer->AttachPlugin(m_Plugin);
}

FacilitatorStandIn::~FacilitatorStandIn()
{
    // The plugin belongs to this class. It is detached first so that the peer is not left holding
    // a pointer to a deleted object while it is destroyed.
    m_Peer->DetachPlugin(m_Plugin);
    delete m_Plugin;
    DestroyRakPeer(m_Peer);
}

SystemAddress FacilitatorStandIn::GetAddress() const
{
    return m_Peer->GetInternalID();
}

void FacilitatorStandIn::Step()
{
    // Nothing is answered here. The packets are handed back unread, and the facilitator's work is
    // left to the attached plugin.
    while (Packet* packet = m_Peer->Receive())
        m_Peer->DeallocatePacket(packet);
}
