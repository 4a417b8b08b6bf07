// The connection tester's exchange with the tester service, and the ICMP ping worker.
#include "Modules/Web/Networking/ConnectionTester.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "Modules/Web/Networking/NetworkManager.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

// Drives one test against a tester service through a peer that the client owns, and separately
// performs one blocking ICMP echo for a worker. Update drains the peer's packets: a connection
// leads to StartTest, and a result or failure leads to EndTest, which stores the status and sets
// the kind to 0. Kind 0 means finished, so later updates just return the stored status. The ping
// shares no state with the client: RunPing calls Ping, which publishes its result under the
// request's mutex before the worker's reference is released.
ConnectionTesterClient::ConnectionTesterClient(NetworkManager& network, RakPeerInterface* peer,
                                               const SystemAddress& testerAddress, int32_t kind, double startTime)
    : m_Network(network), m_Kind(kind), m_Peer(peer), m_TesterAddress(testerAddress), m_StartTime(startTime)
{
    m_Peer->AttachPlugin(&m_NatTypeDetection);
}

ConnectionTesterClient::~ConnectionTesterClient()
{
    // The plugin is a member that the peer was given by pointer, so it is detached while both
    // still exist, and only then is the peer destroyed.
    m_Peer->DetachPlugin(&m_NatTypeDetection);
    DestroyRakPeer(m_Peer);
}

// Ends the test for good by clearing the kind that Update checks. The peer is only shut down here,
// not destroyed, so Update can still hand the current packet back to it.
void ConnectionTesterClient::EndTest(int32_t status)
{
    m_Status = status;
    m_Kind = 0;
    m_Peer->Shutdown(200);
}

void ConnectionTesterClient::ReportReachable()
{
    EndTest(kConnectionTestPublicReachable);
}

int32_t ConnectionTesterClient::Update(double now)
{
    // The comparison is strict: a test started at 10 still runs at 70 and times out at 70.5. A
    // finished test has kind 0 and cannot time out afterwards, so its result is kept.
    if (m_Kind != 0 && now - m_StartTime > static_cast<double>(kTimeoutSeconds))
    {
        LogMessage("Timeout during connection test", 0, "", __LINE__, kLogModeLog);
        m_Kind = 0;
        m_Status = kConnectionTestError;
        return kConnectionTestError;
    }
    if (!m_Peer->IsActive() || m_Kind == 0)
        return m_Status;
    while (Packet* packet = m_Peer->Receive())
    {
        // An empty packet has no first byte to read, so it is treated as identifier 0.
        const uint8_t identifier = packet->length > 0 ? packet->data[0] : 0;
        const std::string from = packet->systemAddress.ToString();
        switch (identifier)
        {
        case ID_CONNECTION_REQUEST_ACCEPTED:
            StartTest();
            break;
        case ID_ALREADY_CONNECTED:
            m_Network.NetLog("Already connected to connection tester, attempting to trigger new test.");
            StartTest();
            break;
        case ID_CONNECTION_ATTEMPT_FAILED:
            m_Network.NetLog("Failed to connect to connection tester at %s", from.c_str());
            EndTest(kConnectionTestError);
            break;
        case ID_NO_FREE_INCOMING_CONNECTIONS:
            m_Network.NetError("The connection tester is not accepting new connections, test finished.");
            EndTest(kConnectionTestError);
            break;
        case ID_DISCONNECTION_NOTIFICATION:
            m_Network.NetLog("Disconnected from connection tester.");
            EndTest(kConnectionTestError);
            break;
        case ID_CONNECTION_LOST:
            m_Network.NetError("Lost connection to connection tester.");
            EndTest(kConnectionTestError);
            break;
        case ID_CONNECTION_BANNED:
            m_Network.NetLog("The connection tester has banned this connection.");
            EndTest(kConnectionTestError);
            break;
        case ID_NAT_TYPE_DETECTION_RESULT:
        {
            // Indexed by the service's NAT type, whose order differs from that of the status
            // values: type 1 gives full cone (7) and type 3 gives port restricted (5).
            static const int32_t kStatusOfNatType[5] = {kConnectionTestPublicReachable, kConnectionTestFullCone,
                                                        kConnectionTestAddressRestrictedCone,
                                                        kConnectionTestPortRestrictedCone, kConnectionTestSymmetric};
            // A packet without a second byte yields 255, which fails the range check below and
            // ends the test as an error instead of indexing the table.
            const uint32_t natType = packet->length >= 2 ? packet->data[1] : 0xFFu;
            if (natType < 5)
                EndTest(kStatusOfNatType[natType]);
            else
            {
                m_Network.NetError("Connection Tester returned invalid NAT type.");
                EndTest(kConnectionTestError);
            }
            break;
        }
        // Only the negative answer of the reachability test arrives as a packet here. The positive
        // one comes through ReportReachable.
        case CT_PUBLIC_UNREACHABLE:
            EndTest(kConnectionTestPublicUnreachable);
            break;
        default:
            m_Network.NetLog("Received invalid message type %d from connection tester at %s", identifier, from.c_str());
            break;
        }
        m_Peer->DeallocatePacket(packet);
        // The packet has already been returned to the peer, so leaving now leaks nothing. EndTest
        // has shut the peer down, and further packets must not replace the final status.
        if (m_Kind == 0)
            break;
    }
    return m_Status;
}

void ConnectionTesterClient::StartTest()
{
    if (m_Kind == kNatTypeTest)
    {
        m_Network.NetLog("Starting NAT connection test.");
        m_NatTypeDetection.DetectNATType(m_TesterAddress);
        return;
    }
    // The port comes from the network manager's own peer, not from the tester's peer, because that
    // is the port whose reachability is in question.
    const int32_t port = m_Network.GetPeer()->GetInternalID().port;
    BitStream request;
    request.Write<uint8_t>(CT_REQUEST_PUBLIC_TEST);
    request.Write<int32_t>(port);
    m_Peer->Send(request, HIGH_PRIORITY, RELIABLE, 0, m_TesterAddress, false);
    m_Network.NetLog("Connection Tester requesting test on external IP and port %d", port);
}

// Adds the data as big-endian 16-bit words, an odd last byte counting as the high half, and
// returns the complement. Bytes 01 02 03 give 0x0102 + 0x0300 = 0x0402, so the result is 0xFBFD.
uint16_t InternetChecksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(data[i]) << 8 | data[i + 1];
    if (length % 2 != 0)
        sum += static_cast<uint32_t>(data[length - 1]) << 8;
    // One fold can itself carry, hence the loop: 0x1FFFF becomes 0x10000 and then 1.
    while (sum >> 16)
        sum = (sum & 0xFFFFu) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

void BuildEchoRequest(uint8_t (&packet)[64], bool ipv6)
{
    // The checksum must be computed with its own bytes at zero, so everything is cleared first.
    memset(packet, 0, sizeof(packet));
    packet[0] = ipv6 ? 128 : 8;
    memset(packet + 8, 'X', 55);
    if (!ipv6)
    {
        // The IPv4 packet sums to 0x9B148, folds to 0xB151 and stores 4E AE. An ICMPv6 checksum
        // also covers the IP addresses, which are not known here, so those bytes stay zero.
        const uint16_t checksum = InternetChecksum(packet, sizeof(packet));
        packet[2] = static_cast<uint8_t>(checksum >> 8);
        packet[3] = static_cast<uint8_t>(checksum);
    }
}

namespace
{
// The steady clock ignores changes of the system time. Its values are useful only as differences.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PingError(const char* text)
{
    LogMessage(text, 0, "", __LINE__, kLogModeErrorDefault);
}

// The echo itself; false on the early exits that leave the request not done.
void Ping(PingTime* request)
{
    std::string ip;
    {
        // The lock covers just the reset and the copy of the address, so readers of the request
        // are not held up by the blocking calls below.
        Mutex::AutoLock lock(request->mutex);
        request->time = -1;
        request->done = false;
        ip = request->ip;
    }
    if (ip.empty())
    {
        PingError("No IP present in PingTime structure.");
        return;
    }
    addrinfo hints = {};
    hints.ai_flags = AI_CANONNAME;
    hints.ai_family = AF_UNSPEC;
    addrinfo* result = nullptr;
    if (getaddrinfo(ip.c_str(), nullptr, &hints, &result) != 0 || result == nullptr)
    {
        PingError("Incorrectly formatted IP address.");
        return;
    }
    const bool ipv6 = result->ai_family == AF_INET6;
    if (ipv6 && IN6_IS_ADDR_V4MAPPED(&reinterpret_cast<const sockaddr_in6*>(result->ai_addr)->sin6_addr))
    {
        PingError("Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses.");
        freeaddrinfo(result);
        return;
    }
    // A datagram ICMP socket does not need the privileges of a raw one, though the system may
    // still refuse it.
    const int s =
        socket(result->ai_family, SOCK_DGRAM, ipv6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP));
    if (s < 0)
    {
        PingError("Cannot open socket");
        freeaddrinfo(result);
        return;
    }
    const int bufferSize = 61440;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
    // Without this one-second limit a lost reply would block the worker in recv, so failing to set
    // it ends the ping, while the buffer size above is optional.
    timeval timeout = {1, 0};
    if (setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        PingError("Ping: Error setting socket options");
        close(s);
        freeaddrinfo(result);
        return;
    }
    // Connecting fixes the remote address for send and recv, so the resolved list can be freed
    // right away.
    const bool connected = connect(s, result->ai_addr, result->ai_addrlen) == 0;
    freeaddrinfo(result);
    if (!connected)
    {
        fprintf(stderr, "Ping: Error during connect\n");
        close(s);
        // A failed connect still completes the request, with the time left at the -1 set on entry.
        Mutex::AutoLock lock(request->mutex);
        request->done = true;
        return;
    }
    uint8_t packet[64];
    BuildEchoRequest(packet, ipv6);
    // Taken after name resolution and socket setup, so neither counts towards the round trip.
    const int64_t start = NowMs();
    if (send(s, packet, sizeof(packet), 0) != static_cast<ssize_t>(sizeof(packet)))
    {
        fprintf(stderr, "Ping: Error sending ICMP packet\n");
        close(s);
        return;
    }
    uint8_t reply[64];
    const ssize_t received = recv(s, reply, sizeof(reply), 0);
    // Stays -1 when recv fails or times out, and the request is still marked done below. A reply
    // within the same millisecond gives 0.
    int32_t time = -1;
    if (received < 0)
        fprintf(stderr, "Ping: Error receiving ICMP packet response. Possibly a timeout.\n");
    else if (received == 0)
    {
        PrintConsole("Ping: Nothing to receive");
        close(s);
        return;
    }
    else
        time = static_cast<int32_t>(NowMs() - start);
    if (close(s) != 0)
        fprintf(stderr, "Ping: Error closing socket\n");
    // Both fields change under one lock, so a requester that sees done also reads the final time.
    Mutex::AutoLock lock(request->mutex);
    request->time = time;
    request->done = true;
}
} // namespace

void RunPing(PingTime* request)
{
    // Ping's locks are scoped and gone by the time it returns, whichever exit it took. The release
    // may delete the request together with its mutex, so nothing may touch it afterwards.
    Ping(request);
    request->Release();
}
