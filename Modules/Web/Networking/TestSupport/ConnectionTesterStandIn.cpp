// The connection-tester stand-in of the network tests.
#include "Modules/Web/Networking/TestSupport/ConnectionTesterStandIn.h"

#include "Modules/Web/Networking/ConnectionTester.h"
#include "StandIns/NetKit/NatTypeDetectionClient.h"

using namespace NetKit;

// Plays the remote side of a connection test on the loopback address, with the NAT type and
// reachability fixed at construction. Step drains the peer's queue: a detection request gets the
// NAT type back, and a public test gets either a connection to the port it names or an unreachable
// reply. Requests wait until Step runs, so a test must keep calling it.
ConnectionTesterStandIn::ConnectionTesterStandIn(uint8_t natType, bool reachable)
    : m_Peer(CreateRakPeer()), m_NatType(natType), m_Reachable(reachable)
{
    m_Peer->Startup(8, 0, 0);
    m_Peer->SetTimeoutTime(500);
}

ConnectionTesterStandIn::~ConnectionTesterStandIn()
{
    DestroyRakPeer(m_Peer);
}

SystemAddress ConnectionTesterStandIn::GetAddress() const
{
    return SystemAddress(0x7F000001u, m_Peer->GetInternalID().port);
}

void ConnectionTesterStandIn::Step()
{
    while (Packet* packet = m_Peer->Receive())
    {
        BitStream stream(packet->data, packet->length);
        stream.IgnoreBits(8);
        const uint8_t identifier = packet->length > 0 ? packet->data[0] : 0;
        if (identifier == kNatTypeDetectionRequest)
        {
            BitStream answer;
            WriteNatTypeResult(answer, m_NatType);
            m_Peer->Send(answer, HIGH_PRIORITY, RELIABLE, 0, packet->systemAddress, false);
        }
        else if (identifier == CT_REQUEST_PUBLIC_TEST)
        {
            int32_t port = 0;
            // A packet too short to hold the port is answered as unreachable even when m_Reachable
            // is set.
            if (stream.Read(port) && m_Reachable)
                m_Peer->Connect("127.0.0.1", static_cast<uint16_t>(port), nullptr, 0);
            else
            {
                const uint8_t answer = CT_PUBLIC_UNREACHABLE;
                m_Peer->Send(&answer, 1, HIGH_PRIORITY, RELIABLE, 0, packet->systemAddress, false);
            }
        }
        m_Peer->DeallocatePacket(packet);
    }
}
