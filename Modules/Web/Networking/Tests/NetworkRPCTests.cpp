// Remote procedure calls through the manager: what the server relays and buffers, the replay to a
// late joiner, removal from the buffer (also as a client's 130), the built-in destroy and who may
// ask for it, and names the peer does not know.
#include <gtest/gtest.h>

#include <string>

#include "Modules/Web/Networking/Tests/NetworkCallTestSupport.h"
#include "Modules/Web/Networking/Tests/NetworkViewTestSupport.h"

using namespace NetKit;

namespace
{
// Both IDs are of the allocated kind and differ in their number alone, so a test that picks one
// view depends on that number.
const NetworkViewID kViewA = NetworkViewID::AllocatedID(7);
const NetworkViewID kViewB = NetworkViewID::AllocatedID(8);

// Tests against a server with two players: kFirst, which the server counts as player 1, and
// kSecond. The server's answers are read from the in-memory peer.
class NetworkRPCTest : public NetworkViewServerTest
{
protected:
    const SystemAddress kFirst = SystemAddress(0x0A000002u, 5000);
    const SystemAddress kSecond = SystemAddress(0x0A000003u, 5000);

    // Queues the message and runs one update, so the server has handled it by the time this
    // returns and the test can check the result at once.
    void Deliver(const SystemAddress& from, const std::vector<uint8_t>& data)
    {
        peer->Deliver(from, data.data(), static_cast<uint32_t>(data.size()));
        server->NetworkUpdate();
    }
    static BitStream Parameters(int32_t value)
    {
        BitStream stream;
        stream.Write<int32_t>(value);
        return stream;
    }
};

TEST_F(NetworkRPCTest, BufferedCallsReplayOldestFirstToALateJoiner)
{
    const uint64_t time = 1234;
    // The second argument is the mode. Here 6 and 5 are relayed and buffered, 1 is relayed only,
    // and 0 is neither: three messages sent, two calls kept.
    server->RelayRPC("First", 6, kViewA, 0, &time, kFirst, Parameters(1));
    server->RelayRPC("Second", 5, kViewA, 0, &time, kFirst, Parameters(2));
    server->RelayRPC("Unbuffered", 1, kViewA, 0, &time, kFirst, Parameters(3));
    server->RelayRPC("ServerOnly", 0, kViewA, 0, &time, kFirst, Parameters(4));
    // Modes 1, 2, 5 and 6 go to everyone but the sender.
    std::vector<MemoryRakPeer::SentMessage> relayed = TakeSent();
    ASSERT_EQ(relayed.size(), 3u);
    for (const MemoryRakPeer::SentMessage& message : relayed)
        EXPECT_EQ(message.address, kSecond);
    // The buffer holds the sender's player number, 1 for kFirst, and not its address.
    ASSERT_EQ(server->GetRPCBuffer().size(), 2u);
    EXPECT_EQ(server->GetRPCBuffer()[0].sender, 1);

    // A player joins with its initialisation request: the answer, then the two buffered calls.
    const SystemAddress late(0x0A000010u, 5000);
    peer->AddConnection(late);
    BitStream request;
    request.Write<uint8_t>(NET_REQUEST_CLIENT_INIT);
    request.Write<int32_t>(1);
    Deliver(late, std::vector<uint8_t>(request.GetData(), request.GetData() + request.GetNumberOfBytesUsed()));
    std::vector<MemoryRakPeer::SentMessage> sent = TakeSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].data[0], NET_CLIENT_INIT);
    // Starts as false so that the check below passes only if CalledName finds a time stamp in the
    // replayed call.
    bool stamped = false;
    EXPECT_EQ(CalledName(sent[1].data, &stamped), "First");
    EXPECT_TRUE(stamped);
    EXPECT_EQ(CalledName(sent[2].data), "Second");
    for (const MemoryRakPeer::SentMessage& message : sent)
        EXPECT_EQ(message.address, late);
}

// Fills the buffer anew for each case and compares the names left. A name's letter tells the view
// and its digit the group; the calls of view A come from player 1, those of view B from player 2.
TEST_F(NetworkRPCTest, RemovalsTakeTheCallsThatMatchGroupViewAndSender)
{
    struct Case
    {
        const char* what;
        int32_t player;
        NetworkViewID view;
        uint32_t mask;
        std::vector<std::string> left;
    };
    // Player -1 and a default view ID match everything, and bit n of the mask selects group n. 0x9
    // has bits 0 and 3 set, so a0, a3 and b0 go and b1, in group 1, stays. A mask of 0 selects no
    // group and removes nothing.
    const Case cases[] = {
        {"any view, any sender, groups 0 and 3", -1, NetworkViewID(), 0x9u, {"b1"}},
        {"any view, any sender, no group", -1, NetworkViewID(), 0x0u, {"a0", "b1", "a3", "b0"}},
        {"one sender", 2, NetworkViewID(), 0xFFFFFFFFu, {"a0", "a3"}},
        {"one view", -1, kViewB, 0xFFFFFFFFu, {"a0", "a3"}},
        {"one view of one sender in group 0", 2, kViewB, 0x1u, {"a0", "b1", "a3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Empties what the previous case left, using the same wildcards with all 32 group bits
        // set.
        server->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
        server->BufferRPC("a0", kViewA, 1, 0, Parameters(0));
        server->BufferRPC("b1", kViewB, 2, 1, Parameters(0));
        server->BufferRPC("a3", kViewA, 1, 3, Parameters(0));
        server->BufferRPC("b0", kViewB, 2, 0, Parameters(0));
        server->RemoveRPCs(c.player, c.view, c.mask);
        std::vector<std::string> left;
        for (const BufferedRPC& call : server->GetRPCBuffer())
            left.push_back(call.name);
        // The order counts too: the calls that remain keep the order in which they were buffered.
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(NetworkRPCTest, AClientAsksTheServerToRemoveWithA130)
{
    server->BufferRPC("a0", kViewA, 1, 0, Parameters(0));
    server->BufferRPC("b0", kViewB, 2, 0, Parameters(0));
    NetworkManager* client = NewManager();
    // The test keeps this pointer after handing the peer over, to read what the client sent.
    MemoryRakPeer* clientPeer = new MemoryRakPeer(kFirst);
    client->ReplacePeer(clientPeer);
    ASSERT_TRUE(NetworkTestOperations::StartClientPeer(*client));
    // The role and the server's address decide where a removal goes: as a client, RemoveRPCs sends
    // a command to that address.
    NetworkTestOperations::SetPeerType(*client, kClient);
    const SystemAddress serverAddress = peer->GetInternalID();
    NetworkTestOperations::SetServerAddress(*client, serverAddress);
    clientPeer->AddConnection(serverAddress);
    client->RemoveRPCs(2, kViewB, 0x1u);
    ASSERT_EQ(clientPeer->sent.size(), 1u);
    const MemoryRakPeer::SentMessage command = clientPeer->sent[0];
    EXPECT_EQ(command.address, serverAddress);
    EXPECT_EQ(command.reliability, RELIABLE_ORDERED);
    // The command's layout, compared byte for byte: message type, player as int32, view ID, group
    // mask as uint32.
    BitStream expected;
    expected.Write<uint8_t>(NET_REMOVE_RPCS);
    expected.Write<int32_t>(2);
    WriteViewID(expected, kViewB);
    expected.Write<uint32_t>(0x1u);
    EXPECT_EQ(command.data,
              std::vector<uint8_t>(expected.GetData(), expected.GetData() + expected.GetNumberOfBytesUsed()));

    // Feeds the client's own bytes to the server. Player 2, view B and group 0 match b0, so a0 is
    // the one left.
    Deliver(kFirst, command.data);
    ASSERT_EQ(server->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server->GetRPCBuffer()[0].name, "a0");
    // Cut short: refused, nothing removed.
    Deliver(kFirst, std::vector<uint8_t>(command.data.begin(), command.data.begin() + 3));
    // The three bytes hold the message type and two of the player's four bytes.
    EXPECT_EQ(server->GetRPCBuffer().size(), 1u);
}

// Looks the object up by its instance ID, so it can be asked after a destroy, when a kept pointer
// would dangle.
bool Exists(int32_t gameObject)
{
    return static_cast<GameObject*>(PPtr<GameObject>(gameObject)) != nullptr;
}

BitStream DestroyParameters(const NetworkViewID& id)
{
    BitStream stream;
    WriteViewID(stream, id);
    return stream;
}

TEST_F(NetworkRPCTest, OnAServerOnlyTheOwnerDestroysAViewAndTheOthersAreTold)
{
    NetworkView* view = NewTransformView(server, kViewA, NetworkView::kSynchronizationOff);
    view->SetOwnerAddress(kFirst);
    view->SetGroup(3);
    // Taken while the view is alive; after the destroy the view pointer must not be used.
    const int32_t gameObject = view->GetGameObjectPtr()->GetInstanceID();

    // The sender is connected but doesn't own the view: the object stays, nothing is relayed and
    // the refusal is logged.
    Deliver(kSecond, Call("__RPCNetworkDestroy", DestroyParameters(kViewA)));
    EXPECT_TRUE(Exists(gameObject));
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(Logged("Refused a remote Network.Destroy of view 'AllocatedID: 7' from 10.0.0.3:5000, which is "
                       "neither its owner nor the server."));

    Deliver(kFirst, Call("__RPCNetworkDestroy", DestroyParameters(kViewA)));
    EXPECT_FALSE(Exists(gameObject));
    EXPECT_TRUE(server->GetAllViews().empty());
    // Only kSecond is told, since kFirst asked for the destroy itself.
    std::vector<MemoryRakPeer::SentMessage> told = TakeSent();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].address, kSecond);
    // Starts as true, so the check below shows that CalledName cleared it: the relayed destroy
    // carries no time stamp.
    bool stamped = true;
    EXPECT_EQ(CalledName(told[0].data, &stamped), "__RPCNetworkDestroy");
    EXPECT_FALSE(stamped);

    // A view nobody has: the error, and the others are still told.
    Deliver(kFirst, Call("__RPCNetworkDestroy", DestroyParameters(kViewB)));
    EXPECT_TRUE(Logged("Couldn't perform remote Network.Destroy because the network view 'AllocatedID: 8' could "
                       "not be located."));
    EXPECT_EQ(TakeSent().size(), 1u);
}

TEST_F(NetworkRPCTest, OnAClientOnlyTheServerDestroysAView)
{
    NetworkManager* client = NewManager();
    MemoryRakPeer* clientPeer = new MemoryRakPeer(kFirst);
    client->ReplacePeer(clientPeer);
    ASSERT_TRUE(NetworkTestOperations::StartClientPeer(*client));
    NetworkTestOperations::SetPeerType(*client, kClient);
    const SystemAddress serverAddress(0x0A000064u, 6000);
    NetworkTestOperations::SetServerAddress(*client, serverAddress);
    NetworkView* view = NewTransformView(client, kViewA, NetworkView::kReliableDeltaCompressed);
    const int32_t gameObject = view->GetGameObjectPtr()->GetInstanceID();
    // The same bytes are delivered twice below; only the address they come from differs, so that
    // alone decides the outcome.
    const std::vector<uint8_t> call = Call("__RPCNetworkDestroy", DestroyParameters(kViewA));

    clientPeer->Deliver(kSecond, call.data(), static_cast<uint32_t>(call.size()));
    client->NetworkUpdate();
    EXPECT_TRUE(Exists(gameObject));

    clientPeer->Deliver(serverAddress, call.data(), static_cast<uint32_t>(call.size()));
    client->NetworkUpdate();
    EXPECT_FALSE(Exists(gameObject));
    // A client passes nothing on, neither after the ignored call nor after the one it obeyed.
    EXPECT_TRUE(clientPeer->sent.empty());
}

TEST_F(NetworkRPCTest, ANameThePeerDoesNotKnowIsRefusedAndNotRun)
{
    NetworkView* view = NewTransformView(server, kViewA, NetworkView::kSynchronizationOff);
    // kFirst owns the view, so ownership can't be the cause of a refusal here; only the name is.
    view->SetOwnerAddress(kFirst);
    const int32_t gameObject = view->GetGameObjectPtr()->GetInstanceID();
    // One name lacks the prefix, one has a character too many, one differs in case: a name has to
    // match in full and in case.
    for (const char* name : {"Destroy", "__RPCNetworkDestroy2", "__rpcnetworkdestroy"})
    {
        SCOPED_TRACE(name);
        Deliver(kFirst, Call(name, DestroyParameters(kViewA)));
        EXPECT_TRUE(Logged(std::string("Unknown RPC function ") + name));
    }
    EXPECT_TRUE(Exists(gameObject));
    EXPECT_TRUE(TakeSent().empty());
}
} // namespace
