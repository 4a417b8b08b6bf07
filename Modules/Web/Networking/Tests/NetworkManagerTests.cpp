// The network manager over a peer fed from memory: its settings, the dispatch of the kit's events
// and of malformed or unwanted engine messages, the send rate, a stopped message queue, the
// internal-connect time-out and view-ID batches from the wrong sender.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Modules/Web/Networking/TestSupport/NetworkTestOperations.h"
#include "Modules/Web/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "StandIns/NetKit/MemoryRakPeer.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

namespace
{
const SystemAddress kRemote(0x01020304u, 5);
const SystemAddress kProxy(0x0A000001u, 10746);

// The time the manager sees. It moves only when a test assigns it, so limits can be tested to the
// hundredth of a second without waiting.
double s_Now = 0.0;
double Now()
{
    return s_Now;
}

// Puts one manager on a peer without sockets and on a clock set by hand. Packets go in through
// Deliver, NetworkUpdate dispatches them, and results are read from the log, the script messages
// and the peer's records of sends and connects.
class NetworkManagerTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        // The time source is shared by the process, so the previous one is kept and put back in
        // TearDown; tests that run later would otherwise see a clock that stands still.
        m_PreviousTime = SetElapsedTimeSource(&Now);
        s_Now = 100.0;
        manager = NewManager();
        // The fixture keeps its own pointer to the peer because the tests read its records and
        // change its results after the manager has begun to use it.
        peer = new MemoryRakPeer();
        manager->ReplacePeer(peer);
    }
    void TearDown() override
    {
        SetElapsedTimeSource(m_PreviousTime);
        NetworkTest::TearDown();
    }
    // Queues a packet as if `from` had sent it. Nothing is handled until the next NetworkUpdate,
    // so several packets can be queued for one frame.
    void Deliver(std::vector<uint8_t> bytes, const SystemAddress& from = kRemote)
    {
        peer->Deliver(from, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    NetworkManager* manager = nullptr;
    MemoryRakPeer* peer = nullptr;
    ElapsedTimeSource m_PreviousTime = nullptr;
};

// Writes a changed manager once and reads the bytes back in two ways, directly and through a type
// tree, expecting the same result from both.
TEST_F(NetworkManagerTest, SettingsGoThroughEveryReaderAndRebuildTheReverseIndex)
{
    EXPECT_EQ(manager->GetSendRate(), 15.0f);
    EXPECT_EQ(manager->GetDebugLevel(), 0);
    // The defaults have a port but the host 0, meaning that no host is set.
    EXPECT_EQ(manager->GetFacilitatorAddress(), SystemAddress(0, 50005));
    EXPECT_EQ(manager->GetProxyAddress(), SystemAddress(0, 10746));

    NetworkManager* source = NewManager();
    source->SetDebugLevel(2);
    source->SetSendRate(30.0f);
    // Writes into the map behind the read-only accessor and so leaves the source's reverse index
    // alone. The reverse lookups below are made on the targets, which build theirs after loading.
    const_cast<std::map<GUID, PPtr<GameObject>>&>(source->GetAssetToPrefab())[GUID(1, 2, 3, 4)] = PPtr<GameObject>(88);
    // The full sum is 4 + 4 for the two settings, 4 for the pair count, 16 for the GUID and 4 + 8
    // for the reference: 40. A new or resized field changes it.
    ByteArray bytes = WriteObjectBytes(*source);
    // 4 + 4 bytes, the pair count, then one pair of a 16-byte GUID and a reference (file ID and
    // 64-bit path ID).
    EXPECT_EQ(bytes.size(), 40u);
    TypeTree tree;
    BuildObjectTypeTree(*source, tree);

    for (bool safe : {false, true})
    {
        NetworkManager* target = NewManager();
        if (safe)
            SafeReadObjectBytes(*target, tree, bytes);
        else
            ReadObjectBytes(*target, bytes);
        // The bytes hold only the map from GUID to prefab. The lookup from prefab to GUID is
        // derived, and needs this call after the read.
        target->AwakeAfterLoad(0);
        EXPECT_EQ(target->GetDebugLevel(), 2) << safe;
        EXPECT_EQ(target->GetSendRate(), 30.0f) << safe;
        ASSERT_EQ(target->GetAssetToPrefab().size(), 1u) << safe;
        EXPECT_EQ(target->GetAssetGUIDFromPrefab(88), GUID(1, 2, 3, 4)) << safe;
        // A prefab that is not listed gives an invalid GUID and no error.
        EXPECT_FALSE(target->GetAssetGUIDFromPrefab(89).IsValid());
        target->SetDefaultValues();
        EXPECT_EQ(target->GetSendRate(), 15.0f);
        EXPECT_TRUE(target->GetAssetToPrefab().empty());
    }
}

// Each packet is delivered alone, and its log line and script message are checked. An event that
// is no failed connection must send the scripts nothing.
TEST_F(NetworkManagerTest, KitEventsAreLoggedAndReportedToScripts)
{
    struct Case
    {
        std::vector<uint8_t> packet;
        SystemAddress from;
        const char* error;
        // The text doubles as the trace of a failed check, since several cases share the same
        // sender.
        int32_t failure; // 0: no "OnFailedToConnect"
    };
    // The password refusal appears twice because its wording depends on the sender:
    // SystemAddress(0, 10746) equals the manager's default proxy address, so the second is
    // reported as the proxy's. Both give the scripts 23. In the NAT case the eight bytes after the
    // identifier are the target, highest byte first, hence "target 9".
    const Case cases[] = {
        {{ID_CONNECTION_ATTEMPT_FAILED},
         kRemote,
         "The connection request to 1.2.3.4:5 failed. Are you sure the server can be connected to?",
         15},
        {{ID_NO_FREE_INCOMING_CONNECTIONS},
         kRemote,
         "The system we attempted to connect to is not accepting new connections.",
         18},
        {{ID_RSA_PUBLIC_KEY_MISMATCH},
         kRemote,
         "We preset an RSA public key which does not match what the system we connected to is using.",
         21},
        {{ID_CONNECTION_BANNED}, kRemote, "We are banned from the system we attempted to connect to.", 22},
        {{ID_INVALID_PASSWORD},
         kRemote,
         "The remote system is using a password and has refused our connection because we did not set the correct "
         "password.",
         23},
        {{ID_INVALID_PASSWORD},
         SystemAddress(0, 10746),
         "The proxy server is using a password and has refused our connection because we did not set it correctly.",
         23},
        {{ID_MODIFIED_PACKET}, kRemote, "A packet has been tampered with in transit.", 0},
        // A time-stamped packet too short to hold its identifier stays 27.
        {{ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 0}, kRemote, "Unhandled message 27 from 1.2.3.4:5", 0},
        {{250}, kRemote, "Unhandled message 250 from 1.2.3.4:5", 0},
        {{ID_NEW_INCOMING_CONNECTION}, kRemote, "New incoming connection but not a server.", 0},
        {{ID_NAT_TARGET_NOT_CONNECTED, 0, 0, 0, 0, 0, 0, 0, 9},
         kRemote,
         "NAT target 9 not connected to NAT facilitator 1.2.3.4:5\n",
         69},
    };
    for (const Case& c : cases)
    {
        // Both records are emptied for each case; an earlier log line or message could otherwise
        // satisfy the checks.
        s_Messages.clear();
        m_Logged.clear();
        Deliver(c.packet, c.from);
        manager->NetworkUpdate();
        EXPECT_TRUE(Logged(c.error)) << c.error;
        if (c.failure != 0)
        {
            EXPECT_TRUE(HasMessage(manager, "OnFailedToConnect", c.failure)) << c.error;
        }
        else
        {
            EXPECT_TRUE(s_Messages.empty()) << c.error;
        }
    }
    // A time-stamped packet long enough is dispatched under the identifier after the stamp.
    m_Logged.clear();
    // Ten bytes: the stamp's identifier, eight bytes of time, then 251. The stamped case in the
    // table has nine and so ends before the second identifier.
    Deliver({ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, 251});
    manager->NetworkUpdate();
    EXPECT_TRUE(Logged("Unhandled message 251 from 1.2.3.4:5"));
}

// Counts send rounds at the default rate of 15 per second while the clock is moved by hand.
TEST_F(NetworkManagerTest, StateGoesOutAtTheSendRateOnlyWhilePlayersAreConnected)
{
    peer->Startup(4, 0, 0);
    // The peer runs but nobody is connected, so no round takes place even though the clock stands
    // at 100.
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetStateSendRounds(), 0);
    ConnectedPlayer player;
    player.playerID = 1;
    player.address = kRemote;
    NetworkTestOperations::AddPlayer(*manager, player);
    struct Step
    {
        double time;
        int rounds;
    };
    // 1/15 s is 0.0667 s.
    const Step steps[] = {{100.0, 1}, {100.03, 1}, {100.06, 1}, {100.07, 2}, {100.10, 2}, {100.14, 3}, {101.0, 4}};
    for (const Step& step : steps)
    {
        s_Now = step.time;
        manager->NetworkUpdate();
        EXPECT_EQ(manager->GetStateSendRounds(), step.rounds) << step.time;
    }
    // The time kept is that of the frame which sent, not the moment the round fell due, so the
    // next interval counts from 101.0.
    EXPECT_EQ(manager->GetLastSendTime(), 101.0);
}

// The message sink is a plain function and cannot capture the fixture, so the test steers it
// through this variable.
bool s_StopOnFailure = false;
NetworkManager* s_Stopping = nullptr;
// Stands in for a script that stops the message queue while one of its messages is being handled.
void StopQueue(NetworkManager& manager, const MessageDescriptor&, int32_t)
{
    if (s_StopOnFailure)
        manager.SetMessageQueueRunning(false);
    s_Stopping = &manager;
}

// Three failures are queued, and the first one's handler stops the queue. The other two must be
// neither handled in that frame nor lost.
TEST_F(NetworkManagerTest, StoppingTheQueueInAHandlerEndsThatFramesLoop)
{
    manager->SetMessageSink(&StopQueue);
    s_StopOnFailure = true;
    for (int i = 0; i < 3; ++i)
        Deliver({ID_CONNECTION_ATTEMPT_FAILED});
    manager->NetworkUpdate();
    EXPECT_EQ(m_Logged.size(), 1u);
    // Stopped: nothing is taken.
    manager->NetworkUpdate();
    EXPECT_EQ(m_Logged.size(), 1u);
    // Switched off before the queue runs again; otherwise the second failure would stop it once
    // more and the count would reach 2 instead of 3.
    s_StopOnFailure = false;
    manager->SetMessageQueueRunning(true);
    manager->NetworkUpdate();
    // One from the first frame and two from this one: the waiting packets survived the stop.
    EXPECT_EQ(m_Logged.size(), 3u);
}

// Begins at 100.0 and tests both sides of the limit: at 105.0 exactly five seconds have passed and
// the attempt is still pending, at 105.01 it has failed.
TEST_F(NetworkManagerTest, AnInternalConnectWithoutAnswerFailsAfterFiveSeconds)
{
    NetworkTestOperations::BeginInternalConnect(*manager, 100.0, "pw");
    s_Now = 105.0;
    manager->NetworkUpdate();
    EXPECT_TRUE(manager->IsInternalConnectPending());
    EXPECT_TRUE(s_Messages.empty());
    s_Now = 105.01;
    manager->NetworkUpdate();
    EXPECT_FALSE(manager->IsInternalConnectPending());
    EXPECT_TRUE(Logged("Unable to connect internally to NAT target(s), no response."));
    // The scripts get -5, a negative code, while the failures the kit itself reports carry
    // positive numbers such as 15 or 23.
    EXPECT_TRUE(HasMessage(manager, "OnFailedToConnect", -5));

    // Answered in time: the pong's sender is connected to with the server password.
    NetworkTestOperations::BeginInternalConnect(*manager, 105.01, "pw");
    Deliver({ID_PONG, 0, 0, 0, 0, 0, 0, 0, 0});
    manager->NetworkUpdate();
    EXPECT_FALSE(manager->IsInternalConnectPending());
    ASSERT_EQ(peer->connects.size(), 1u);
    EXPECT_EQ(peer->connects[0].host, "1.2.3.4");
    EXPECT_EQ(peer->connects[0].port, 5);
    EXPECT_EQ(peer->connects[0].password, "pw");
}

// The relay messages speak for other players: only the proxy in use may send them.
TEST_F(NetworkManagerTest, RelayMessagesAreTakenOnlyFromTheProxyInUse)
{
    peer->Startup(4, 0, 0);
    // The proxy is made a connected system of the peer so that the manager's reply to the relayed
    // player can go out to it.
    peer->AddConnection(kProxy);
    NetworkTestOperations::SetPeerType(*manager, kServer);
    const std::vector<uint8_t> relayedInit = {NET_PROXY_FROM_PLAYER,   0xF5, 0xFF, 0xFF, 0xFE, 0x00, 0x07,
                                              NET_REQUEST_CLIENT_INIT, 0,    0,    0,    1};
    // The last two bytes are the relay port, high byte first: 0x10 0x00 gives 0x1000, or 4096.
    const std::vector<uint8_t> relayResult = {NET_PROXY_SERVER_INIT, 0, 0, 0, 1, 0x10, 0x00};
    struct Case
    {
        bool useProxy;
        SystemAddress from;
        bool taken;
    };
    // The order matters. Once the proxy is in use it stays so, which puts the case without it
    // first; the accepted case is last because the checks after the loop read the state it leaves.
    const Case cases[] = {{false, kProxy, false}, {true, kRemote, false}, {true, kProxy, true}};
    for (const Case& c : cases)
    {
        if (c.useProxy)
            NetworkTestOperations::UseProxy(*manager, kProxy, "");
        s_Messages.clear();
        m_Logged.clear();
        Deliver(relayedInit, c.from);
        Deliver(relayResult, c.from);
        manager->NetworkUpdate();
        manager->NetworkUpdate();
        const std::string from = c.from.ToString();
        // A refused relay message is treated like an unknown one and logged under its number, so
        // the presence of this line is the exact opposite of acceptance.
        EXPECT_EQ(Logged("Unhandled message 135 from " + from), !c.taken) << from;
        EXPECT_EQ(Logged("Unhandled message 136 from " + from), !c.taken) << from;
        EXPECT_EQ(manager->GetPlayers().size(), c.taken ? 1u : 0u) << from;
        EXPECT_EQ(HasMessage(manager, "OnServerInitialized", -2), c.taken) << from;
    }
    // The relayed player keeps its own address; the reply went to the proxy with its address first.
    ASSERT_EQ(manager->GetPlayers().size(), 1u);
    const ConnectedPlayer& player = manager->GetPlayers()[0];
    EXPECT_TRUE(player.relayed);
    EXPECT_EQ(player.address, SystemAddress(0x0A000001u, 7));
    EXPECT_EQ(manager->GetRelayPort(), 0x1000);
    ASSERT_FALSE(peer->sent.empty());
    // The last message sent is the answer to the relayed request. Its first seven bytes wrap it
    // for the proxy, with the address inverted as in the request, and the eighth is the identifier
    // of the message meant for the player.
    const MemoryRakPeer::SentMessage& reply = peer->sent.back();
    EXPECT_EQ(reply.address, kProxy);
    EXPECT_EQ(std::vector<uint8_t>(reply.data.begin(), reply.data.begin() + 8),
              (std::vector<uint8_t>{NET_PROXY_TO_PLAYER, 0xF5, 0xFF, 0xFF, 0xFE, 0x00, 0x07, NET_CLIENT_INIT}));
}

TEST_F(NetworkManagerTest, AClientInitialisationWithCountsBeyondItsBytesIsRefused)
{
    peer->Startup(4, 0, 0);
    // The answer must seem to come from the server the manager connected to. From another address
    // it would be turned away as unhandled, and its counts would never be read.
    NetworkTestOperations::SetServerAddress(*manager, kRemote);
    // Batch count 1000 with two indices present; then a batch count that a negative number wrote.
    const std::vector<std::vector<uint8_t>> messages = {
        {NET_CLIENT_INIT, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 3, 0xE8, 0, 0, 0, 0, 0, 0, 0, 1},
        {NET_CLIENT_INIT, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
        {NET_CLIENT_INIT, 0, 0, 0, 1},
    };
    // One manager takes all the messages in turn, so each refusal must also leave it as it was:
    // disconnected, with no players, and with nothing told to the scripts.
    for (const std::vector<uint8_t>& message : messages)
    {
        m_Logged.clear();
        Deliver(message);
        manager->NetworkUpdate();
        EXPECT_TRUE(Logged("Malformed initialization message from 1.2.3.4:5"));
        EXPECT_EQ(manager->GetPeerType(), kDisconnected);
        EXPECT_TRUE(manager->GetPlayers().empty());
        EXPECT_TRUE(s_Messages.empty());
    }
}

// The initialisation messages are taken only where they fit: a request by a server, once per
// address; the answer by a client from the server it connected to.
TEST_F(NetworkManagerTest, InitialisationMessagesAreTakenOnlyWhereTheyFit)
{
    peer->Startup(4, 0, 0);
    // Both packets are well formed, so a refusal below can come only from the state of the manager
    // or from the sender.
    const std::vector<uint8_t> request = {NET_REQUEST_CLIENT_INIT, 0, 0, 0, 1};
    const std::vector<uint8_t> answer = {
        NET_CLIENT_INIT, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    const SystemAddress other(0x01020305u, 5);
    struct Case
    {
        int32_t peerType;
        const std::vector<uint8_t>* packet;
        SystemAddress from;
        bool taken;
    };
    // A client still counts as disconnected until the answer arrives, so the accepted answer is
    // paired with kDisconnected and not with kClient. The accepted request comes last: the check
    // after the loop needs a server that already has this player.
    const Case cases[] = {
        {kClient, &request, kRemote, false},     {kDisconnected, &request, kRemote, false},
        {kServer, &answer, kRemote, false},      {kDisconnected, &answer, other, false},
        {kDisconnected, &answer, kRemote, true}, {kServer, &request, kRemote, true},
    };
    for (const Case& c : cases)
    {
        // Clears the players and state of the previous case. The peer has to be started again
        // afterwards, and the type and server address set after that, since disconnecting resets
        // the manager.
        manager->Disconnect(0, false);
        peer->Startup(4, 0, 0);
        NetworkTestOperations::SetPeerType(*manager, c.peerType);
        NetworkTestOperations::SetServerAddress(*manager, kRemote);
        m_Logged.clear();
        Deliver(*c.packet, c.from);
        manager->NetworkUpdate();
        // The first byte of the packet is its number in the log, such as 131 for the request.
        const std::string text = "Unhandled message " + std::to_string((*c.packet)[0]) + " from " + c.from.ToString();
        EXPECT_EQ(Logged(text), !c.taken) << text;
        // An accepted message leaves one record on either side: a server gains the player who
        // asked, a client gains the server.
        EXPECT_EQ(manager->GetPlayers().size(), c.taken ? 1u : 0u) << text;
    }
    // The server took the request above; the same address asking again gets no second record.
    m_Logged.clear();
    // No reset comes before this, so the manager is still the server from the last case and knows
    // the sender.
    Deliver(request, kRemote);
    manager->NetworkUpdate();
    EXPECT_TRUE(Logged("Unhandled message 131 from 1.2.3.4:5"));
    EXPECT_EQ(manager->GetPlayers().size(), 1u);
}

TEST_F(NetworkManagerTest, ABatchFromAnyoneButTheServerIsRefused)
{
    peer->Startup(4, 0, 0);
    const SystemAddress server(0x7F000001u, 999);
    NetworkTestOperations::SetServerAddress(*manager, server);
    // The wrong sender goes first, while the allocator is empty; were the server first, its batch
    // would still be there and the count of 0 could not be checked.
    for (const SystemAddress& from : {kRemote, server})
    {
        m_Logged.clear();
        BitStream index;
        index.Write<uint32_t>(3);
        // What the kit's RPC call puts on the wire, read back through the peer's dispatch.
        MemoryRakPeer sender;
        // A second peer produces the bytes, so the test does not repeat the call format by hand.
        // It has to be started and have a connection before it can send a call.
        sender.Startup(1, 0, 0);
        sender.AddConnection(SystemAddress(0x7F000001u, 40000));
        ASSERT_TRUE(sender.RPC("__RPCReceiveViewIDBatch", &index, HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                               SystemAddress(0x7F000001u, 40000), false, nullptr));
        // Refers into the record of `sender`, which lives until the end of this pass, so the bytes
        // are valid while they are delivered.
        const std::vector<uint8_t>& call = sender.sent.back().data;
        peer->Deliver(from, call.data(), static_cast<uint32_t>(call.size()));
        manager->NetworkUpdate();
        const bool fromServer = from == server;
        EXPECT_EQ(Logged("Failed receiving RPC batch index"), !fromServer) << from.ToString();
        EXPECT_EQ(manager->GetViewIDAllocator().GetAvailableRanges().size(), fromServer ? 1u : 0u);
    }
    // Batch 3 with 50 IDs to a batch starts at 3 * 50 = 150, and the range is kept as its first ID
    // and its size.
    EXPECT_EQ(manager->GetViewIDAllocator().GetAvailableRanges()[0], std::make_pair(150, 50));
}

TEST_F(NetworkManagerTest, AProxyConnectWithoutAProxyHostContactsNobody)
{
    peer->Startup(2, 0, 0);
    // The proxy is in use with a port but the host 0, as in the defaults. The connection must stop
    // there and must not fall back to reaching the server directly.
    NetworkTestOperations::UseProxy(*manager, SystemAddress(0, 10746), "");
    EXPECT_EQ(manager->ConnectAsClient("127.0.0.1", 25000, ""), -2);
    EXPECT_TRUE(Logged("Cannot resolve proxy address, make sure you are connected to the internet before connecting "
                       "to a server."));
    EXPECT_TRUE(peer->connects.empty());
    EXPECT_EQ(GetDefaultProxyHost(), "");
    EXPECT_EQ(GetDefaultFacilitatorHost(), "");
    EXPECT_EQ(GetDefaultMasterServerHost(), "");
    // A direct connect that cannot start.
    NetworkTestOperations::UseProxy(*manager, kProxy, "");
    // Makes the peer refuse to begin a connection. The result is -2 as before, so the log line is
    // what tells this failure from the unresolved host.
    peer->connectResult = false;
    EXPECT_EQ(manager->ConnectAsClient("127.0.0.1", 25000, ""), -2);
    EXPECT_TRUE(Logged("Failed to connect to proxy server at 10.0.0.1:10746\n"));
}
} // namespace
