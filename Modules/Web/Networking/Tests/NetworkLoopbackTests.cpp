// Two network managers in one process on loopback, over real kit peers: the initialisation
// handshake with its first batches, players leaving and servers going away, a wrong password,
// a player relayed through the proxy stand-in and a route opened through the facilitator stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "Modules/Web/Networking/TestSupport/NetworkTestOperations.h"
#include "Modules/Web/Networking/TestSupport/ProxyStandIn.h"
#include "Modules/Web/Networking/Tests/NetworkTestSupport.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

namespace
{
// Holds a server and a client manager that exchange real packets. Nothing moves by itself: both
// have to be stepped in turn, so tests start something and then wait with RunUntil for the message
// that proves it finished.
class NetworkLoopbackTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        server = NewManager();
        client = NewManager();
        // A short time-out lets a silent peer be given up well inside the five seconds RunUntil
        // waits; the test with a killed server depends on it.
        server->GetPeer()->SetTimeoutTime(400);
        client->GetPeer()->SetTimeoutTime(400);
    }

    // Steps the managers (and the stand-ins) as frames until `done` holds or five seconds pass.
    bool RunUntil(const std::function<bool()>& done)
    {
        // The steady clock is used because a change of the system time cannot shorten or stretch
        // the wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
        {
            server->NetworkUpdate();
            client->NetworkUpdate();
            if (proxy != nullptr)
                proxy->Step();
            if (facilitator != nullptr)
                facilitator->Step();
            // Checked after the steps, so even a condition that already holds is seen only after
            // one full frame.
            if (done())
                return true;
            // Gives the sockets a moment between frames instead of spinning.
            NetSleep(1);
        }
        return false;
    }
    // Starts both ends and begins the connection. True means only that the attempt is under way;
    // acceptance or refusal arrives later, during RunUntil. Even the wrong-password test gets true
    // here.
    bool Connect(const std::string& serverPassword, const std::string& clientPassword)
    {
        if (!NetworkTestOperations::StartServer(*server, 4, 0, serverPassword) ||
            !NetworkTestOperations::StartClientPeer(*client))
            return false;
        // The server was started on port 0, which lets the system choose a free one, so the real
        // port has to be read back from its peer.
        return client->ConnectAsClient("127.0.0.1", server->GetPeer()->GetInternalID().port, clientPassword) == 0;
    }

    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    ProxyStandIn* proxy = nullptr;
    FacilitatorStandIn* facilitator = nullptr;
};

// Goes through a direct connection from the request to the player's departure and checks what each
// side has recorded.
TEST_F(NetworkLoopbackTest, AnInitRequestIsAnsweredWithTwoBatchesAndBothSidesAreTold)
{
    ASSERT_TRUE(Connect("pw", "pw"));
    ASSERT_TRUE(RunUntil([&] { return HasMessage(client, "OnConnectedToServer", 0); }));
    // Waited for separately, because the two sides learn of the connection in frames of their own.
    ASSERT_TRUE(RunUntil([&] { return HasMessage(server, "OnPlayerConnected", 1); }));
    EXPECT_EQ(client->GetPeerType(), kClient);
    EXPECT_EQ(client->GetPlayerID(), 1);
    // The client lists one player, the server, which has the ID 0; the client itself is player 1.
    ASSERT_EQ(client->GetPlayers().size(), 1u);
    EXPECT_EQ(client->GetPlayers()[0].playerID, 0);
    EXPECT_EQ(client->GetServerAddress(), server->GetPeer()->GetInternalID());
    // The client holds the batch indices 0 and 1. The server's list is indexed by batch and names
    // the owner, so the same fact reads {1, 1} there: both batches belong to player 1.
    EXPECT_EQ(client->GetViewIDAllocator().GetOwnBatches(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(server->GetViewIDAllocator().GetBatchOwners(), (std::vector<int32_t>{1, 1}));
    ASSERT_EQ(server->GetPlayers().size(), 1u);
    EXPECT_EQ(server->GetPlayers()[0].playerID, 1);
    EXPECT_FALSE(server->GetPlayers()[0].relayed);
    EXPECT_EQ(server->GetPlayers()[0].guid, client->GetPeer()->GetGuid().ToString());

    // The client leaves: the server's player goes with "OnPlayerDisconnected".
    client->Disconnect(200, true);
    // Checked without another frame: the leaving side is told within Disconnect itself, while the
    // server has to wait for the packet.
    EXPECT_TRUE(HasMessage(client, "OnDisconnectedFromServer", 19));
    ASSERT_TRUE(RunUntil([&] { return HasMessage(server, "OnPlayerDisconnected", 1); }));
    EXPECT_TRUE(server->GetPlayers().empty());
}

// The same loss seen in two ways: with a notice the client reports a disconnection, without one it
// reports a lost connection once the time-out has passed.
TEST_F(NetworkLoopbackTest, AClientSeesItsServerLeaveOrDie)
{
    for (bool notify : {true, false})
    {
        s_Messages.clear();
        if (!notify)
        {
            // The first round shut its server down, so the second uses a new pair. The short
            // time-outs must be set again, as SetUp gave them only to the first pair.
            server = NewManager();
            client = NewManager();
            server->GetPeer()->SetTimeoutTime(400);
            client->GetPeer()->SetTimeoutTime(400);
        }
        ASSERT_TRUE(Connect("", ""));
        // Both ends have to be finished before the shutdown; otherwise the client could fail while
        // still connecting and report something else.
        ASSERT_TRUE(RunUntil([&] { return client->GetPeerType() == kClient && !server->GetPlayers().empty(); }));
        const int32_t expected = notify ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST;
        // A killed server sends nothing; its client notices the silence.
        server->GetPeer()->Shutdown(notify ? 200 : 0);
        ASSERT_TRUE(RunUntil([&] { return HasMessage(client, "OnDisconnectedFromServer", expected); })) << notify;
        EXPECT_EQ(client->GetPeerType(), kDisconnected);
        EXPECT_TRUE(client->GetPlayers().empty());
    }
}

// The refusal reaches the client as a failed connection with code 23, and the server must not have
// recorded a player for it.
TEST_F(NetworkLoopbackTest, AWrongPasswordIsRefused)
{
    ASSERT_TRUE(Connect("right", "wrong"));
    ASSERT_TRUE(RunUntil([&] { return HasMessage(client, "OnFailedToConnect", 23); }));
    EXPECT_TRUE(Logged("The remote system is using a password and has refused our connection because we did not set "
                       "the correct password."));
    EXPECT_EQ(client->GetPeerType(), kDisconnected);
    EXPECT_TRUE(server->GetPlayers().empty());
}

TEST_F(NetworkLoopbackTest, ARelayedPlayerIsKeptUnderItsOwnAddressAndReachedThroughTheProxy)
{
    ProxyStandIn relay;
    ASSERT_TRUE(relay.IsRunning());
    // From here on RunUntil steps the relay too; without that the connection to it below would
    // never complete.
    proxy = &relay;
    const SystemAddress proxyAddress = relay.GetAddress();
    ASSERT_TRUE(NetworkTestOperations::StartServer(*server, 4, 0, ""));
    // The server has to know the proxy's address before connecting, since it accepts relay
    // messages from that address alone.
    NetworkTestOperations::UseProxy(*server, proxyAddress, "");
    ASSERT_TRUE(server->GetPeer()->Connect("127.0.0.1", proxyAddress.port, nullptr, 0));
    // The code -2 reports that the relay is ready, in contrast to the -1 of the test without relay
    // ports. The port the proxy assigned is set by then.
    ASSERT_TRUE(RunUntil([&] { return HasMessage(server, "OnServerInitialized", -2); }));
    EXPECT_EQ(server->GetRelayPort(), 40001);

    ASSERT_TRUE(NetworkTestOperations::StartClientPeer(*client));
    // Both sides are told of the proxy. The client still names the server's own port; the proxy
    // setting is what turns the connection towards the relay.
    NetworkTestOperations::UseProxy(*client, proxyAddress, "");
    ASSERT_EQ(client->ConnectAsClient("127.0.0.1", server->GetPeer()->GetInternalID().port, ""), 0);
    ASSERT_TRUE(RunUntil([&] { return HasMessage(client, "OnConnectedToServer", 0); }));
    ASSERT_EQ(server->GetPlayers().size(), 1u);
    const ConnectedPlayer& player = server->GetPlayers()[0];
    EXPECT_TRUE(player.relayed);
    // The player's address is the client's own and not the proxy's, so several players behind one
    // proxy can be told apart.
    EXPECT_EQ(player.address, client->GetPeer()->GetInternalID());
    // The client talks to the proxy: its server address is the proxy's.
    EXPECT_EQ(client->GetServerAddress(), proxyAddress);
    EXPECT_EQ(client->GetViewIDAllocator().GetOwnBatches().size(), 2u);
    EXPECT_TRUE(HasMessage(server, "OnPlayerConnected", 1));

    // The client leaves the proxy, which tells the server.
    client->Disconnect(200, true);
    ASSERT_TRUE(RunUntil([&] { return HasMessage(server, "OnPlayerDisconnected", 1); }));
    EXPECT_TRUE(server->GetPlayers().empty());
}

TEST_F(NetworkLoopbackTest, AProxyWithoutRelayPortsFailsTheServerInitialisation)
{
    ProxyStandIn relay(0);
    proxy = &relay;
    ASSERT_TRUE(NetworkTestOperations::StartServer(*server, 4, 0, ""));
    NetworkTestOperations::UseProxy(*server, relay.GetAddress(), "");
    ASSERT_TRUE(server->GetPeer()->Connect("127.0.0.1", relay.GetAddress().port, nullptr, 0));
    ASSERT_TRUE(RunUntil([&] { return HasMessage(server, "OnServerInitialized", -1); }));
    EXPECT_TRUE(Logged("Failed to initialize relay service from proxy server. No available ports reported."));
    EXPECT_EQ(server->GetRelayPort(), 0);
}

TEST_F(NetworkLoopbackTest, ARouteThroughTheFacilitatorEndsConnected)
{
    FacilitatorStandIn stand;
    facilitator = &stand;
    ASSERT_TRUE(NetworkTestOperations::StartServer(*server, 4, 0, "pw"));
    ASSERT_TRUE(NetworkTestOperations::ServeThroughFacilitator(*server, stand.GetAddress()));
    // The server must be registered with the facilitator before the client asks for it by GUID; a
    // target it does not know would be answered as not connected.
    ASSERT_TRUE(
        RunUntil([&] { return Logged("Connected to facilitator at " + stand.GetAddress().ToString() + "\n"); }));
    ASSERT_TRUE(NetworkTestOperations::StartClientPeer(*client));
    // The client gives the server's GUID and no address. The address comes out of the
    // punch-through, as the log line below shows.
    ASSERT_TRUE(NetworkTestOperations::ConnectThroughFacilitator(*client, stand.GetAddress(),
                                                                 server->GetPeer()->GetGuid(), "pw"));
    ASSERT_TRUE(RunUntil([&] { return HasMessage(client, "OnConnectedToServer", 0); }));
    EXPECT_TRUE(
        Logged("Successfully performed NAT punchthrough to " + server->GetPeer()->GetInternalID().ToString() + "\n"));
    // Once the route is open the client talks to the server directly, so its server address is the
    // server's own and not the facilitator's.
    EXPECT_EQ(client->GetServerAddress(), server->GetPeer()->GetInternalID());
    ASSERT_TRUE(RunUntil([&] { return HasMessage(server, "OnPlayerConnected", 1); }));
}
} // namespace
