// Two real peers on loopback: the password hello, refusals, disconnect notices and losses,
// unconnected pings, remote procedures and NAT punch-through through a facilitator.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "StandIns/NetKit/NatPunchthroughClient.h"
#include "StandIns/NetKit/PacketIdentifiers.h"
#include "StandIns/NetKit/RakPeerInterface.h"

using namespace NetKit;

namespace
{
// Runs real peers inside one thread and checks what each of them receives. A test starts its
// peers, hands them to an Exchange and makes a call on one; WaitFor then services all of them in
// turn until the expected identifier arrives, since a peer answers only while it is being
// serviced. Received packets are copied into a history per peer, which Find and Identifiers read
// afterwards. The handles own the peers and the Exchange merely points at them, so the handles
// have to outlive it.
struct PeerDeleter
{
    void operator()(RakPeerInterface* peer) const { DestroyRakPeer(peer); }
};
// Peers come from CreateRakPeer and go back through DestroyRakPeer, so the handle must not fall
// back on a plain delete.
typedef std::unique_ptr<RakPeerInterface, PeerDeleter> PeerHandle;

struct Received
{
    uint8_t identifier;
    SystemAddress from;
    std::vector<uint8_t> data;
};

// Uses EXPECT_TRUE because the fatal ASSERT macros need a function that returns void.
PeerHandle StartPeer(uint16_t maxConnections = 4)
{
    PeerHandle peer(CreateRakPeer());
    EXPECT_TRUE(peer->Startup(maxConnections, 0, 0));
    // The silent-peer test depends on this value: the loss has to be noticed well inside WaitFor's
    // three seconds.
    peer->SetTimeoutTime(400);
    return peer;
}

// Services every peer until `waiting` receives `identifier` (or three seconds pass); what each
// peer received is kept in order.
class Exchange
{
public:
    // The list is copied, not moved, into m_Peers, because m_Received is sized from the same
    // parameter right after it.
    explicit Exchange(std::vector<RakPeerInterface*> peers) : m_Peers(peers), m_Received(peers.size()) {}

    // Searches the whole history, not just new packets. A message that arrived during an earlier
    // wait satisfies a later one, so two waits may name messages in either order; but waiting for
    // a second message with the same identifier returns on the first.
    bool WaitFor(RakPeerInterface* waiting, uint8_t identifier)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end)
        {
            for (size_t i = 0; i < m_Peers.size(); ++i)
                while (Packet* packet = m_Peers[i]->Receive())
                {
                    // The bytes are copied because the packet is handed back two lines further on.
                    // Reading data[0] relies on a packet holding at least its identifier.
                    m_Received[i].push_back({packet->data[0], packet->systemAddress,
                                             std::vector<uint8_t>(packet->data, packet->data + packet->length)});
                    m_Peers[i]->DeallocatePacket(packet);
                }
            // Runs after every peer has been drained, so a match does not leave packets of the
            // other peers unread in this round.
            for (size_t i = 0; i < m_Peers.size(); ++i)
                if (m_Peers[i] == waiting)
                    for (const Received& r : m_Received[i])
                        if (r.identifier == identifier)
                            return true;
            NetSleep(1);
        }
        return false;
    }
    std::vector<uint8_t> Identifiers(RakPeerInterface* peer) const
    {
        std::vector<uint8_t> result;
        for (size_t i = 0; i < m_Peers.size(); ++i)
            if (m_Peers[i] == peer)
                for (const Received& r : m_Received[i])
                    result.push_back(r.identifier);
        return result;
    }
    // Gives the first match, or null. The pointer leads into the history vector, so a later
    // WaitFor that adds a packet for the same peer may invalidate it.
    const Received* Find(RakPeerInterface* peer, uint8_t identifier) const
    {
        for (size_t i = 0; i < m_Peers.size(); ++i)
            if (m_Peers[i] == peer)
                for (const Received& r : m_Received[i])
                    if (r.identifier == identifier)
                        return &r;
        return nullptr;
    }

private:
    std::vector<RakPeerInterface*> m_Peers;
    std::vector<std::vector<Received>> m_Received;
};

TEST(RakPeerTest, AHelloWithThePasswordIsAcceptedOnBothSides)
{
    PeerHandle server = StartPeer();
    PeerHandle client = StartPeer();
    server->SetIncomingPassword("secret", 6);
    ASSERT_TRUE(client->Connect("127.0.0.1", server->GetInternalID().port, "secret", 6));
    Exchange exchange({server.get(), client.get()});
    ASSERT_TRUE(exchange.WaitFor(client.get(), ID_CONNECTION_REQUEST_ACCEPTED));
    // The acceptance on the client does not prove that the server has reported the connection yet,
    // so each side is waited for.
    ASSERT_TRUE(exchange.WaitFor(server.get(), ID_NEW_INCOMING_CONNECTION));
    EXPECT_EQ(exchange.Find(client.get(), ID_CONNECTION_REQUEST_ACCEPTED)->from, server->GetInternalID());
    EXPECT_TRUE(client->IsConnected(server->GetInternalID()));
    EXPECT_EQ(server->NumberOfConnections(), 1);
    EXPECT_EQ(client->GetGuidFromSystemAddress(server->GetInternalID()), server->GetGuid());
    EXPECT_EQ(server->GetSystemAddressFromGuid(client->GetGuid()).port, client->GetInternalID().port);

    // A second connect to the same peer.
    ASSERT_TRUE(client->Connect("127.0.0.1", server->GetInternalID().port, "secret", 6));
    // The second Connect still returns true; that the connection exists already is told by a
    // message.
    ASSERT_TRUE(exchange.WaitFor(client.get(), ID_ALREADY_CONNECTED));

    // A message each way, reliable and unreliable.
    const uint8_t message[] = {200, 1, 2, 3};
    // The first byte doubles as the identifier, so 200 is what WaitFor looks for.
    EXPECT_TRUE(
        client->Send(message, sizeof(message), HIGH_PRIORITY, RELIABLE_ORDERED, 0, server->GetInternalID(), false));
    ASSERT_TRUE(exchange.WaitFor(server.get(), 200));
    EXPECT_EQ(exchange.Find(server.get(), 200)->data, std::vector<uint8_t>(message, message + 4));
    const uint8_t other[] = {201};
    // With the broadcast flag set no receiver is named, and the connected client gets the message.
    EXPECT_TRUE(server->Send(other, 1, LOW_PRIORITY, UNRELIABLE_SEQUENCED, 0, UNASSIGNED_SYSTEM_ADDRESS, true));
    ASSERT_TRUE(exchange.WaitFor(client.get(), 201));
    // Nobody connected there: nothing is sent.
    EXPECT_FALSE(server->Send(other, 1, LOW_PRIORITY, RELIABLE, 0, SystemAddress(0x7F000001u, 9), false));
}

TEST(RakPeerTest, RefusalsArriveAsTheirIdentifiers)
{
    struct Case
    {
        const char* password;
        uint16_t serverConnections;
        int earlierClients;
        uint8_t expected;
    };
    // In the last case the password is right and the server's single place is taken by one earlier
    // client, so the refusal can only concern room.
    const Case cases[] = {
        {"wrong", 4, 0, ID_INVALID_PASSWORD},
        {"", 4, 0, ID_INVALID_PASSWORD},
        {"pw", 1, 1, ID_NO_FREE_INCOMING_CONNECTIONS},
    };
    for (const Case& c : cases)
    {
        PeerHandle server = StartPeer(c.serverConnections);
        server->SetIncomingPassword("pw", 2);
        std::vector<PeerHandle> earlier;
        // Every peer has to be in this list before the Exchange is built, because the Exchange
        // keeps its own copy of it.
        std::vector<RakPeerInterface*> all{server.get()};
        for (int i = 0; i < c.earlierClients; ++i)
        {
            earlier.push_back(StartPeer());
            all.push_back(earlier.back().get());
        }
        PeerHandle client = StartPeer();
        all.push_back(client.get());
        Exchange exchange(all);
        // Each earlier client is accepted before the tested one connects; otherwise they would
        // race for the last place.
        for (PeerHandle& e : earlier)
        {
            ASSERT_TRUE(e->Connect("127.0.0.1", server->GetInternalID().port, "pw", 2));
            ASSERT_TRUE(exchange.WaitFor(e.get(), ID_CONNECTION_REQUEST_ACCEPTED));
        }
        ASSERT_TRUE(client->Connect("127.0.0.1", server->GetInternalID().port, c.password,
                                    static_cast<int32_t>(std::string(c.password).size())));
        ASSERT_TRUE(exchange.WaitFor(client.get(), c.expected)) << c.password;
        EXPECT_FALSE(client->IsConnected(server->GetInternalID()));
        // The refusal must be the one message the client got, with no acceptance before it.
        EXPECT_EQ(exchange.Identifiers(client.get()), std::vector<uint8_t>{c.expected});
    }
}

TEST(RakPeerTest, ANotifiedCloseIsADisconnectionAndASilentPeerIsLost)
{
    for (bool notify : {true, false})
    {
        PeerHandle server = StartPeer();
        PeerHandle client = StartPeer();
        Exchange exchange({server.get(), client.get()});
        // Neither side sets a password here, so the hello carries none.
        ASSERT_TRUE(client->Connect("127.0.0.1", server->GetInternalID().port, nullptr, 0));
        ASSERT_TRUE(exchange.WaitFor(server.get(), ID_NEW_INCOMING_CONNECTION));
        ASSERT_TRUE(exchange.WaitFor(client.get(), ID_CONNECTION_REQUEST_ACCEPTED));
        // Without notices the client simply stops answering.
        client->Shutdown(notify ? 200 : 0);
        // With a notice the server hears of the close at once; without one it has to run into the
        // timeout set by StartPeer.
        const uint8_t expected = notify ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST;
        // The client stays in the Exchange after its shutdown, so Receive is still called on it
        // while the server waits.
        ASSERT_TRUE(exchange.WaitFor(server.get(), expected)) << notify;
        EXPECT_EQ(server->NumberOfConnections(), 0);
    }
}

TEST(RakPeerTest, AConnectionAttemptToNobodyFails)
{
    PeerHandle client = StartPeer();
    PeerHandle silent = StartPeer();
    // Read before the shutdown. A port that was open a moment ago and has just been closed gives
    // an address where nobody answers.
    const uint16_t port = silent->GetInternalID().port;
    silent->Shutdown(0);
    ASSERT_TRUE(client->Connect("127.0.0.1", port, nullptr, 0, 2, 100));
    Exchange exchange({client.get()});
    ASSERT_TRUE(exchange.WaitFor(client.get(), ID_CONNECTION_ATTEMPT_FAILED));
    // A host name that cannot be resolved fails in the call itself, whereas an unanswered attempt
    // is reported later by a message. Names under "invalid" are reserved and never resolve.
    EXPECT_FALSE(client->Connect("no.such.host.invalid", 1, nullptr, 0));
}

TEST(RakPeerTest, AnUnconnectedPingIsAnsweredWithAPong)
{
    PeerHandle server = StartPeer();
    PeerHandle client = StartPeer();
    ASSERT_TRUE(client->Ping("127.0.0.1", server->GetInternalID().port));
    // The server has to be serviced as well, or nobody would answer the ping.
    Exchange exchange({server.get(), client.get()});
    ASSERT_TRUE(exchange.WaitFor(client.get(), ID_PONG));
    const Received* pong = exchange.Find(client.get(), ID_PONG);
    EXPECT_EQ(pong->from, server->GetInternalID());
    EXPECT_EQ(pong->data.size(), 9u);
    // The server answers within its own servicing and passes nothing on to the caller of Receive.
    EXPECT_TRUE(exchange.Identifiers(server.get()).empty());
}

// The procedure is registered as a plain function without a context argument, so it leaves its
// results in these globals for the test.
uint32_t s_ReceivedValue = 0;
uint64_t s_ReceivedTime = 0;
void RecordValue(RPCParameters* parameters)
{
    // Rounds the bit count up to whole bytes: 32 bits give 4 bytes and 33 would give 5.
    BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    stream.Read(s_ReceivedValue);
    s_ReceivedTime = parameters->remoteTimestamp;
}

TEST(RakPeerTest, ARemoteProcedureRunsByNameWithItsBitsAndTimeStamp)
{
    PeerHandle server = StartPeer();
    PeerHandle client = StartPeer();
    server->RegisterAsRemoteProcedureCall("Record", &RecordValue);
    Exchange exchange({server.get(), client.get()});
    ASSERT_TRUE(client->Connect("127.0.0.1", server->GetInternalID().port, nullptr, 0));
    ASSERT_TRUE(exchange.WaitFor(client.get(), ID_CONNECTION_REQUEST_ACCEPTED));
    BitStream parameters;
    parameters.Write<uint32_t>(0xCAFEu);
    const uint64_t time = 123456;
    ASSERT_TRUE(
        client->RPC("Record", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server->GetInternalID(), false, &time));
    // The sender does not know which names the server has registered, so this call is sent and
    // returns true; the name fails on the server.
    ASSERT_TRUE(client->RPC("Missing", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server->GetInternalID(), false,
                            nullptr));
    ASSERT_TRUE(exchange.WaitFor(server.get(), ID_RPC));
    ASSERT_TRUE(exchange.WaitFor(server.get(), ID_TIMESTAMP));
    const Received* call = exchange.Find(server.get(), ID_TIMESTAMP);
    // A time stamped call begins with ID_TIMESTAMP and eight bytes of time, which puts ID_RPC at
    // index 9. A call without a time begins with ID_RPC itself, and that tells the two calls apart
    // here.
    EXPECT_EQ(call->data[9], ID_RPC);
    // Null means success. The procedure has run by the time this returns, so the globals can be
    // checked at once.
    EXPECT_EQ(server->HandleRPCPacket(call->data.data(), static_cast<uint32_t>(call->data.size()), call->from),
              nullptr);
    EXPECT_EQ(s_ReceivedValue, 0xCAFEu);
    EXPECT_EQ(s_ReceivedTime, time);
    const Received* missing = exchange.Find(server.get(), ID_RPC);
    EXPECT_STREQ(server->HandleRPCPacket(missing->data.data(), static_cast<uint32_t>(missing->data.size()), call->from),
                 "Unknown RPC function Missing");
    // A bit count beyond the packet is refused before anything runs.
    std::vector<uint8_t> inflated = call->data;
    // Index 17: from ID_RPC at 9, one step past it, one past the byte before the name and six past
    // the letters of "Record".
    inflated[9 + 1 + 1 + 6] = 0x7F;
    // Clears the value left by the good call, so that a procedure run by mistake would show.
    s_ReceivedValue = 0;
    EXPECT_NE(server->HandleRPCPacket(inflated.data(), static_cast<uint32_t>(inflated.size()), call->from), nullptr);
    EXPECT_EQ(s_ReceivedValue, 0u);
}

TEST(RakPeerTest, TheFacilitatorOpensARouteBetweenItsPeers)
{
    PeerHandle facilitator = StartPeer();
    NatPunchthroughFacilitator facilitation;
    facilitator->AttachPlugin(&facilitation);
    PeerHandle server = StartPeer();
    PeerHandle client = StartPeer();
    NatPunchthroughClient serverPlugin, clientPlugin;
    server->AttachPlugin(&serverPlugin);
    client->AttachPlugin(&clientPlugin);
    Exchange exchange({facilitator.get(), server.get(), client.get()});
    const SystemAddress facilitatorAddress = facilitator->GetInternalID();
    // Both peers must be connected to the facilitator first, since it looks the target up among
    // its own connections.
    for (RakPeerInterface* peer : {server.get(), client.get()})
    {
        ASSERT_TRUE(peer->Connect("127.0.0.1", facilitatorAddress.port, nullptr, 0));
        ASSERT_TRUE(exchange.WaitFor(peer, ID_CONNECTION_REQUEST_ACCEPTED));
    }
    // A GUID nobody holds.
    ASSERT_TRUE(clientPlugin.OpenNAT(NetGUID{1}, facilitatorAddress));
    // OpenNAT returned true because the facilitator is connected; the missing target is learned
    // from its answer.
    ASSERT_TRUE(exchange.WaitFor(client.get(), ID_NAT_TARGET_NOT_CONNECTED));

    ASSERT_TRUE(clientPlugin.OpenNAT(server->GetGuid(), facilitatorAddress));
    ASSERT_TRUE(exchange.WaitFor(client.get(), ID_NAT_PUNCHTHROUGH_SUCCEEDED));
    ASSERT_TRUE(exchange.WaitFor(server.get(), ID_NAT_PUNCHTHROUGH_SUCCEEDED));
    const Received* ours = exchange.Find(client.get(), ID_NAT_PUNCHTHROUGH_SUCCEEDED);
    // The success message bears the address of the other peer, not that of the facilitator which
    // arranged the route.
    EXPECT_EQ(ours->from, server->GetInternalID());
    // The second byte is 1 on the side that asked for the route and 0 on the side that was asked
    // for.
    EXPECT_EQ(ours->data[1], 1);
    EXPECT_EQ(exchange.Find(server.get(), ID_NAT_PUNCHTHROUGH_SUCCEEDED)->data[1], 0);
    // Without a connection to the named facilitator the request is refused at once, even though
    // the target exists.
    EXPECT_FALSE(clientPlugin.OpenNAT(server->GetGuid(), SystemAddress(0x7F000001u, 1)));
}
} // namespace
