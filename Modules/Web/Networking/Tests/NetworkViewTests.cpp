// Network views and their state: a Transform's state from the server to a client on loopback,
// the initial-state bookkeeping of delta-compressed views, the checks a client applies to what
// arrives, legacy animation states through the animation module's provider, and observed kinds
// that cannot be synchronized.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "Modules/Web/Networking/StatePacker.h"
#include "Modules/Web/Networking/TestSupport/AnimationStateStandIn.h"
#include "Modules/Web/Networking/Tests/NetworkViewTestSupport.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

using namespace NetKit;

namespace
{
// Both ends give their view this same ID, because a state message names its view by ID and the
// receiver looks it up among its own views.
const NetworkViewID kViewID = NetworkViewID::AllocatedID(7);

TEST_F(NetworkViewTest, ATransformsStateReachesTheClientOnLoopback)
{
    NetworkManager* server = NewManager();
    NetworkManager* client = NewManager();
    server->GetPeer()->SetTimeoutTime(400);
    client->GetPeer()->SetTimeoutTime(400);
    ASSERT_TRUE(NetworkTestOperations::StartServer(*server, 4, 0, ""));
    ASSERT_TRUE(NetworkTestOperations::StartClientPeer(*client));
    // The port is read back from the running server's peer, so the test does not depend on a fixed
    // port being free.
    ASSERT_EQ(client->ConnectAsClient("127.0.0.1", server->GetPeer()->GetInternalID().port, ""), 0);
    NetworkView* sent = NewTransformView(server, kViewID, NetworkView::kReliableDeltaCompressed);
    sent->SetOwnerAddress(server->GetPeer()->GetInternalID());
    NetworkView* received = NewTransformView(client, kViewID, NetworkView::kReliableDeltaCompressed);
    TransformOf(sent).SetLocalPositionAndNotify(Vector3f(1.0f, 2.0f, 3.0f));
    TransformOf(sent).SetLocalScaleAndNotify(Vector3f(2.0f, 2.0f, 2.0f));

    // Drives both managers from this one thread until the condition holds. The condition is
    // checked after each pair of updates, and after five seconds the result is false, so a lost
    // state fails the test instead of hanging it.
    auto runUntil = [&](const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
        {
            server->NetworkUpdate();
            client->NetworkUpdate();
            if (done())
                return true;
            NetSleep(1);
        }
        return false;
    };
    // Waiting for the position alone is enough: position, rotation and scale travel in one state
    // message, so the scale can be checked straight afterwards.
    ASSERT_TRUE(runUntil([&] { return TransformOf(received).GetLocalPosition() == Vector3f(1.0f, 2.0f, 3.0f); }));
    EXPECT_EQ(TransformOf(received).GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_TRUE(received->GetInitialStateReceived());

    // A later change goes as an update against the state both ends hold; at 15 sends a second
    // it arrives well within a second.
    TransformOf(sent).SetLocalPositionAndNotify(Vector3f(-4.0f, 0.5f, 3.0f));
    // The clock starts after the change and after the initial state has arrived, so it measures
    // the update alone and not the connecting.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(runUntil([&] { return TransformOf(received).GetLocalPosition() == Vector3f(-4.0f, 0.5f, 3.0f); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The second change touched only the position; applying the update must leave the scale
    // received earlier as it was.
    EXPECT_EQ(TransformOf(received).GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));
}

// Reads a state message as a client would: the identifier after the time stamp, the view ID, and
// the transform's three fields packed against an empty previous state.
struct DecodedState
{
    uint8_t identifier = 0;
    NetworkViewID id;
    Vector3f position, scale;
    Quaternionf rotation;
};
// The time stamp mark takes one byte and the time eight, so the identifier is byte 9 of the
// message. Tests that look at or overwrite data[9] rely on this layout.
DecodedState Decode(const std::vector<uint8_t>& data)
{
    DecodedState decoded;
    BitStream stream(data.data(), static_cast<uint32_t>(data.size()));
    uint8_t mark = 0;
    uint64_t time = 0;
    // The reads run from left to right and stop at the first failure, so the identifier is read
    // only after a correct mark and a complete time.
    EXPECT_TRUE(stream.Read(mark) && mark == ID_TIMESTAMP && stream.Read(time) && stream.Read(decoded.identifier));
    EXPECT_TRUE(ReadViewID(stream, decoded.id));
    std::vector<uint8_t> state;
    // With no previous state given, the packer decodes an initial state in full. An update packed
    // against an earlier state would not decode correctly this way, which is why the tests look
    // only at the identifier of updates.
    StatePacker packer(stream, nullptr, &state, 0, true);
    // Order and maximum differences have to agree with what the sender used for a transform:
    // position, rotation, scale, with a coarser 0.0001 for the rotation.
    packer.Serialize(decoded.position, 0.00001f);
    packer.Serialize(decoded.rotation, 0.0001f);
    packer.Serialize(decoded.scale, 0.00001f);
    EXPECT_TRUE(packer.IsOk());
    return decoded;
}

TEST_F(NetworkViewServerTest, AnUnchangedDeltaViewSendsNothingButANewPlayerGetsAFullInitialState)
{
    NetworkView* view = NewTransformView(server, kViewID, NetworkView::kReliableDeltaCompressed);
    TransformOf(view).SetLocalPositionAndNotify(Vector3f(1.0f, 0.0f, 3.0f));
    const SystemAddress own = peer->GetInternalID();

    server->SendState(*view, own, true);
    std::vector<MemoryRakPeer::SentMessage> first = TakeSent();
    // One message for each of the two players from SetUp.
    ASSERT_EQ(first.size(), 2u);
    for (const MemoryRakPeer::SentMessage& message : first)
    {
        EXPECT_EQ(message.reliability, RELIABLE_ORDERED);
        const DecodedState decoded = Decode(message.data);
        EXPECT_EQ(decoded.identifier, NET_STATE_INITIAL);
        EXPECT_EQ(decoded.id, kViewID);
        EXPECT_EQ(decoded.position, Vector3f(1.0f, 0.0f, 3.0f));
        EXPECT_EQ(decoded.scale, Vector3f(1.0f, 1.0f, 1.0f));
    }

    // Both players hold it: an unchanged state sends nothing, round after round.
    server->SendState(*view, own, true);
    // The second unchanged round shows that the first one did not disturb the stored state or the
    // record of who already holds it.
    server->SendState(*view, own, true);
    EXPECT_TRUE(TakeSent().empty());

    // A newcomer gets a 128 with every non-zero field; the others still get nothing.
    AddPlayer(3);
    server->SendState(*view, own, true);
    std::vector<MemoryRakPeer::SentMessage> late = TakeSent();
    ASSERT_EQ(late.size(), 1u);
    // Player ID 3 has the address 0x0A000001 + 3 = 0x0A000004, so the single message went to the
    // newcomer and not to an earlier player.
    EXPECT_EQ(late[0].address, SystemAddress(0x0A000004u, 5000));
    const DecodedState decoded = Decode(late[0].data);
    EXPECT_EQ(decoded.identifier, NET_STATE_INITIAL);
    EXPECT_EQ(decoded.position, Vector3f(1.0f, 0.0f, 3.0f));
    EXPECT_EQ(decoded.rotation, Quaternionf::identity);
    EXPECT_EQ(decoded.scale, Vector3f(1.0f, 1.0f, 1.0f));

    // A change goes to all three as an update.
    TransformOf(view).SetLocalPositionAndNotify(Vector3f(1.0f, 5.0f, 3.0f));
    server->SendState(*view, own, true);
    std::vector<MemoryRakPeer::SentMessage> update = TakeSent();
    // The newcomer now counts as holding the state too, so all three players get the short form
    // and none gets another initial state.
    ASSERT_EQ(update.size(), 3u);
    for (const MemoryRakPeer::SentMessage& message : update)
        EXPECT_EQ(message.data[9], NET_STATE_UPDATE);
}

TEST_F(NetworkViewServerTest, AnUnreliableViewSendsEveryRoundAndOutOfScopePlayersNothing)
{
    NetworkView* view = NewTransformView(server, kViewID, NetworkView::kUnreliable);
    server->SendState(*view, peer->GetInternalID(), true);
    EXPECT_EQ(TakeSent().size(), 2u);
    server->SetScope(*view, 1, false);
    server->SendState(*view, peer->GetInternalID(), true);
    std::vector<MemoryRakPeer::SentMessage> sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].reliability, UNRELIABLE_SEQUENCED);
    EXPECT_EQ(sent[0].address, SystemAddress(0x0A000002u, 5000));
    // An unreliable view keeps no last state to compare with, which is why the unchanged transform
    // was sent again in the second round.
    EXPECT_TRUE(view->GetLastState().empty());
}

TEST_F(NetworkViewServerTest, AnObservedKindWithoutStateLogsAndSendsNothing)
{
    NetworkView* view = NewTransformView(server, kViewID, NetworkView::kReliableDeltaCompressed);
    // The view observes itself: a valid object, but of a kind that has no packing, and its class
    // name then appears in the logged line.
    view->SetObserved(view);
    server->SendState(*view, peer->GetInternalID(), true);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(Logged("Network View synchronization of  NetworkView is not supported. Pack the state manually from "
                       "a script."));
}

// A client over a memory peer, connected to the server at 10.0.0.100.
class NetworkViewClientTest : public NetworkViewServerTest
{
protected:
    void SetUp() override
    {
        NetworkViewServerTest::SetUp();
        client = NewManager();
        // This is the address of the server's first player, so a message the server addressed to
        // player 1 fits this client. The two peers are not connected; the tests carry the bytes
        // across by hand.
        clientPeer = new MemoryRakPeer(SystemAddress(0x0A000002u, 5000));
        client->ReplacePeer(clientPeer);
        ASSERT_TRUE(NetworkTestOperations::StartClientPeer(*client));
        NetworkTestOperations::SetPeerType(*client, kClient);
        NetworkTestOperations::SetServerAddress(*client, kServer);
        // The server is on the client's player list as player 0. The stranger in the test below is
        // on no list, and its state is refused.
        ConnectedPlayer serverPlayer;
        serverPlayer.playerID = 0;
        serverPlayer.address = kServer;
        NetworkTestOperations::AddPlayer(*client, serverPlayer);
    }
    // The server's initial state of its view at `position`, as the client's peer delivers it.
    std::vector<uint8_t> ServerState(const Vector3f& position)
    {
        // Each call makes a new server view under kViewID. The view is new, so what goes out is an
        // initial state; two copies are sent and the first is returned. If nothing was sent, at(0)
        // throws and the test fails.
        NetworkView* view = NewTransformView(server, kViewID, NetworkView::kReliableDeltaCompressed);
        TransformOf(view).SetLocalPositionAndNotify(position);
        server->SendState(*view, peer->GetInternalID(), true);
        return TakeSent().at(0).data;
    }
    void Deliver(const SystemAddress& from, const std::vector<uint8_t>& data)
    {
        clientPeer->Deliver(from, data.data(), static_cast<uint32_t>(data.size()));
        // The update handles the queued packet before Deliver returns, so a test can check the
        // view and the log right away.
        client->NetworkUpdate();
    }

    const SystemAddress kServer = SystemAddress(0x0A000064u, 6000);
    NetworkManager* client = nullptr;
    MemoryRakPeer* clientPeer = nullptr;
};

TEST_F(NetworkViewClientTest, AClientTakesStateOnlyFromTheServerAndNeverForItsOwnView)
{
    const std::vector<uint8_t> state = ServerState(Vector3f(9.0f, 8.0f, 7.0f));
    NetworkView* view = NewTransformView(client, kViewID, NetworkView::kReliableDeltaCompressed);

    // The client's own address as owner makes the view its own, and then even the real server's
    // state is ignored.
    view->SetOwnerAddress(clientPeer->GetInternalID());
    Deliver(kServer, state);
    EXPECT_EQ(TransformOf(view).GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Logged("State update for an object this players owns has been received. Packet was ignored."));

    view->ClearOwner();
    // Set before the stranger's packet, because the test recognises this refusal by its log line.
    client->SetDebugLevel(1);
    const SystemAddress stranger(0x0A000099u, 6000);
    Deliver(stranger, state);
    EXPECT_EQ(TransformOf(view).GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Logged("Received state update for view 'AllocatedID: 7' and ignored it because the channel 0 is "
                       "disabled.\n"));

    // The same bytes are now accepted, which shows that the two refusals came from the owner and
    // the sender and not from the message. The view is delta-compressed, so the accepted state is
    // also kept as its last state.
    Deliver(kServer, state);
    EXPECT_EQ(TransformOf(view).GetLocalPosition(), Vector3f(9.0f, 8.0f, 7.0f));
    EXPECT_FALSE(view->GetLastState().empty());
}

TEST_F(NetworkViewClientTest, AnUpdateBeforeAnyInitialStateAndAnUnknownViewAreDropped)
{
    NetworkView* view = NewTransformView(client, kViewID, NetworkView::kReliableDeltaCompressed);
    std::vector<uint8_t> state = ServerState(Vector3f(9.0f, 8.0f, 7.0f));
    // Only the identifier is changed and the rest remains a well-formed initial state, so the drop
    // is due to the view having no initial state yet.
    state[9] = NET_STATE_UPDATE;
    Deliver(kServer, state);
    EXPECT_EQ(TransformOf(view).GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));

    // The client's view now answers to 8 while the message still names 7. The server's view with
    // ID 7 does not help, since it belongs to the other manager.
    view->SetViewID(NetworkViewID::AllocatedID(8));
    // Putting the initial identifier back leaves the failed lookup as the only reason for dropping
    // the packet.
    state[9] = NET_STATE_INITIAL;
    Deliver(kServer, state);
    EXPECT_EQ(TransformOf(view).GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Logged("View ID AllocatedID: 7 not found during lookup. Strange behaviour may occur"));
    EXPECT_TRUE(Logged("Received state update for view id' AllocatedID: 7' but the NetworkView doesn't exist"));
}

class NetworkAnimationViewTest : public NetworkViewClientTest
{
protected:
    void SetUp() override
    {
        NetworkViewClientTest::SetUp();
        // The slot holds a pointer to a member of this fixture, so it has to be emptied before the
        // fixture is destroyed.
        SetIAnimationStateNetworkProvider(&provider);
    }
    void TearDown() override
    {
        SetIAnimationStateNetworkProvider(nullptr);
        NetworkViewClientTest::TearDown();
    }
    void RegisterMoreClasses() override
    {
        // The base registration still has to run, or the view classes that NewAnimationView needs
        // would be absent.
        NetworkViewClientTest::RegisterMoreClasses();
        AnimationStandIn::RegisterClass();
    }
    // A view observing an animation whose states are `states`.
    NetworkView* NewAnimationView(NetworkManager* manager, int32_t mode,
                                  const std::vector<AnimationStateRecord>& states)
    {
        // The view starts out observing its transform and is then pointed at the animation on the
        // same game object. TransformOf must not be used on it afterwards.
        NetworkView* view = NewTransformView(manager, kViewID, mode);
        AnimationStandIn* animation = NetworkTestOperations::NewObject<AnimationStandIn>();
        view->GetGameObjectPtr()->AddComponentInternal(animation);
        view->SetObserved(animation);
        // The provider finds states by the observed object, so server and client animations keep
        // separate entries although their views share an ID.
        provider.states[animation] = states;
        return view;
    }
    std::vector<AnimationStateRecord>& StatesOf(NetworkView* view) { return provider.states[view->GetObserved()]; }

    AnimationStateTableProvider provider;
};

const AnimationStateRecord kIdle{false, 0.0f, 0.0f};
const std::vector<AnimationStateRecord> kPlaying = {{true, 1.0f, 0.5f}, {false, 0.25f, 2.75f}, {true, 0.5f, 10.0f}};
// The server's state i: distinct, exactly representable values.
AnimationStateRecord PlayingState(size_t i)
{
    // State 0 is {true, 0, 0}, state 1 is {false, 0.25, 0.5} and state 4 is {false, 1.0, 2.0}. The
    // third value grows with i, so no two states are equal, and even state 0 differs from kIdle by
    // its flag. Quarters and halves are exact in a float, so the comparison needs no tolerance.
    return AnimationStateRecord{i % 3 != 1, 0.25f * static_cast<float>(i % 5), 0.5f * static_cast<float>(i)};
}

// Each end uses its own state count; the reader takes no more states than the message carries and
// leaves its further states alone.
TEST_F(NetworkAnimationViewTest, AnAnimationsStatesGoFromTheServerToTheClient)
{
    struct Case
    {
        int32_t mode;
        size_t serverStates, clientStates;
    };
    for (const Case& c : {Case{NetworkView::kReliableDeltaCompressed, 3, 3}, Case{NetworkView::kUnreliable, 3, 3},
                          Case{NetworkView::kUnreliable, 2, 3}, Case{NetworkView::kUnreliable, 3, 1},
                          // More records than the stack holds: the scratch comes from the temporary allocator.
                          Case{NetworkView::kReliableDeltaCompressed, 200, 200}})
    {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", " << c.serverStates << " to " << c.clientStates);
        std::vector<AnimationStateRecord> sent;
        for (size_t i = 0; i < c.serverStates; ++i)
            sent.push_back(PlayingState(i));
        NetworkView* source = NewAnimationView(server, c.mode, sent);
        NetworkView* target =
            NewAnimationView(client, c.mode, std::vector<AnimationStateRecord>(c.clientStates, kIdle));
        server->SendState(*source, peer->GetInternalID(), true);
        std::vector<MemoryRakPeer::SentMessage> messages = TakeSent();
        ASSERT_EQ(messages.size(), 2u);
        // Both players get the same state; the first message, for player 1, is handed to the
        // client.
        Deliver(kServer, messages[0].data);

        const std::vector<AnimationStateRecord>& got = StatesOf(target);
        // With 2 to 3, states 0 and 1 come from the server and state 2 stays idle. With 3 to 1,
        // only state 0 exists to be compared and the surplus in the message is dropped.
        for (size_t i = 0; i < c.clientStates; ++i)
            EXPECT_EQ(got[i], i < c.serverStates ? PlayingState(i) : kIdle) << "state " << i;
        // Differing counts must not be taken for a damaged message either, so no such line may
        // have been logged in this case or an earlier one.
        for (const std::string& line : m_Logged)
            EXPECT_EQ(line.find("Malformed state update"), std::string::npos) << line;
        // Only the delta-compressed mode keeps the received state as the base for later updates;
        // after an unreliable one the last state stays empty.
        EXPECT_EQ(target->GetLastState().empty(), c.mode != NetworkView::kReliableDeltaCompressed);
        // Each case makes its own pair under the same ID.
        server->UnregisterView(*source);
        // The game objects stay listed for TearDown. Taking both views out of their managers
        // leaves ID 7 to the next case, whose message would otherwise meet two views with one ID.
        client->UnregisterView(*target);
    }
}

// Without the animation module's provider the kind cannot be packed.
TEST_F(NetworkAnimationViewTest, WithoutTheProviderAnAnimationIsNotSupported)
{
    NetworkView* view = NewAnimationView(server, NetworkView::kUnreliable, kPlaying);
    // The first round runs with the provider in place and succeeds, so the later failure can only
    // come from its removal. The log has to be checked before that, because its lines accumulate
    // over the test.
    server->SendState(*view, peer->GetInternalID(), true);
    EXPECT_EQ(TakeSent().size(), 2u);
    EXPECT_FALSE(Logged("Network View synchronization of  Animation is not supported. Pack the state manually from "
                        "a script."));

    // Removing the provider after the view was made shows that it is looked up at each send.
    // TearDown sets null once more, which changes nothing.
    SetIAnimationStateNetworkProvider(nullptr);
    server->SendState(*view, peer->GetInternalID(), true);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(Logged("Network View synchronization of  Animation is not supported. Pack the state manually from "
                       "a script."));
}
} // namespace
