// The master-server interface: registration, updates, queries and a redirect against the
// master-server stand-in on loopback, and malformed or unwanted answers over a peer fed from memory.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "Modules/Web/Networking/TestSupport/MasterServerStandIn.h"
#include "Modules/Web/Networking/TestSupport/NetworkTestOperations.h"
#include "Modules/Web/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "StandIns/NetKit/MemoryRakPeer.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

namespace
{
// Used in place of the machine's own addresses, so the registered bytes are the same everywhere.
// The interfaces are given a pointer to it, so it has to outlive them.
const std::vector<std::string> kLocalAddresses = {"10.0.0.5", "192.168.1.20"};

class MasterServerLoopbackTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        // Made first because both interfaces below need the port it was given.
        stand = std::make_unique<MasterServerStandIn>();
        server = NewManager();
        server->GetPeer()->SetTimeoutTime(400);
        // Registering requires a running server. The 4 connections given here show up later as a
        // player limit of 5.
        ASSERT_TRUE(NetworkTestOperations::StartServer(*server, 4, 0, ""));
        serverMaster = NewMaster(server);
        serverMaster->SetMasterServerAddress(stand->GetAddress());
        serverMaster->SetLocalAddressesForTests(&kLocalAddresses);
        // This side has no network manager: asking for a host list works without a server or a
        // game connection.
        clientMaster = NewMaster(nullptr);
        clientMaster->SetMasterServerAddress(stand->GetAddress());
    }

    // Steps everyone in turn on this thread and checks the condition after each pass, so at least
    // one pass runs. After five seconds it gives up with false, which callers turn into a failure
    // through ASSERT_TRUE.
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
        {
            server->NetworkUpdate();
            serverMaster->NetworkUpdate();
            clientMaster->NetworkUpdate();
            stand->Step();
            // Present only in the redirect test. Without being stepped, the second master server
            // would not answer the client.
            if (other != nullptr)
                other->Step();
            if (done())
                return true;
            NetSleep(1);
        }
        return false;
    }

    std::unique_ptr<MasterServerStandIn> stand;
    std::unique_ptr<MasterServerStandIn> other;
    NetworkManager* server = nullptr;
    MasterServerInterface* serverMaster = nullptr;
    MasterServerInterface* clientMaster = nullptr;
};

TEST_F(MasterServerLoopbackTest, ARegisteredHostIsListedToAQueryingPeer)
{
    serverMaster->RegisterHost("Race", "Rally", "muddy");
    // Waits only until the update has arrived; the answer with the row ID may still be on its way,
    // and the next registration is made in that state.
    ASSERT_TRUE(RunUntil([&] { return !stand->updates.empty(); }));
    // A second registration within 2 s sends nothing.
    serverMaster->RegisterHost("Race", "Rally", "muddy");
    ASSERT_TRUE(RunUntil([&] { return serverMaster->GetRowIdentifier() != -1; }));
    EXPECT_EQ(stand->updates.size(), 1u);
    EXPECT_TRUE(HasMasterMessage(serverMaster, "OnMasterServerEvent", 3));
    EXPECT_TRUE(serverMaster->IsRegistered());

    // Refers into a vector that grows with each update received. That holds here because nothing
    // is stepped until the checks on it are done.
    const MasterServerStandIn::RowUpdate& update = stand->updates[0];
    EXPECT_EQ(update.table, "Race");
    EXPECT_FALSE(update.hasRowId);
    struct Column
    {
        const char* name;
        TableColumnType type;
        double number;
        std::string bytes;
    };
    const uint16_t port = server->GetPeer()->GetInternalID().port;
    // Both number and bytes are compared for each cell, so the half a type does not use must be 0
    // or empty. One player and a limit of 5 show the server counted as a player itself. Addresses
    // take 16 bytes each, filled up with zeros: 8 + 8 and 12 + 4. The explicit 32 is needed
    // because a string built from the literal alone would stop at the first zero.
    const Column columns[] = {
        {"NAT", kTableNumber, 0, ""},
        {"Game name", kTableString, 0, "Rally"},
        {"Connected players", kTableNumber, 1, ""},
        {"Player limit", kTableNumber, 5, ""},
        {"Password protected", kTableNumber, 0, ""},
        {"IP address", kTableBinary, 0,
         std::string("10.0.0.5\0\0\0\0\0\0\0\0"
                     "192.168.1.20\0\0\0\0",
                     32)},
        {"Port", kTableNumber, static_cast<double>(port), ""},
        {"Comment", kTableString, 0, "muddy"},
    };
    // Ends the test on a wrong count, since the loop below indexes eight cells.
    ASSERT_EQ(update.cells.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(update.cells[i].columnName, columns[i].name);
        EXPECT_EQ(update.cells[i].columnType, columns[i].type) << columns[i].name;
        EXPECT_FALSE(update.cells[i].cell.isEmpty) << columns[i].name;
        EXPECT_EQ(update.cells[i].cell.number, columns[i].number) << columns[i].name;
        EXPECT_EQ(update.cells[i].cell.bytes, columns[i].bytes) << columns[i].name;
    }

    clientMaster->QueryHostList("Race");
    ASSERT_TRUE(RunUntil([&] { return HasMasterMessage(clientMaster, "OnMasterServerEvent", 4); }));
    ASSERT_EQ(clientMaster->GetHostList().size(), 1u);
    const HostData& host = clientMaster->GetHostList()[0];
    EXPECT_EQ(host.gameType, "Race");
    EXPECT_EQ(host.gameName, "Rally");
    EXPECT_EQ(host.connectedPlayers, 1);
    EXPECT_EQ(host.playerLimit, 5);
    // The two 16-byte slots must come back as the two strings that were registered, in the same
    // order.
    EXPECT_EQ(host.ip, kLocalAddresses);
    EXPECT_EQ(host.port, port);
    EXPECT_EQ(host.comment, "muddy");
    EXPECT_FALSE(host.guid.empty());

    // An unknown game type.
    m_Logged.clear();
    clientMaster->QueryHostList("Chess");
    ASSERT_TRUE(RunUntil([&] { return Logged("Unkown game type"); }));
}

TEST_F(MasterServerLoopbackTest, AfterARedirectAClientQueriesTheNewMasterServer)
{
    other = std::make_unique<MasterServerStandIn>();
    clientMaster->QueryHostList("Race");
    // The query's arrival proves that the client is connected. Redirect sends only to connected
    // peers, so sent earlier it would reach nobody.
    ASSERT_TRUE(RunUntil([&] { return !stand->queries.empty(); }));
    stand->Redirect(other->GetAddress(), SystemAddress(0x7F000001u, 50005));
    // The test does not ask again: the client itself must repeat its last query at the new
    // address.
    ASSERT_TRUE(RunUntil([&] { return !other->queries.empty(); }));
    EXPECT_EQ(other->queries[0], "Race");
    EXPECT_EQ(clientMaster->GetMasterServerAddress(), other->GetAddress());
}

double s_Now = 0.0;
double Now()
{
    return s_Now;
}

// Over a peer fed from memory, with the clock in the test's hand.
class MasterServerTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        // Replaced before the managers are made, so any time they note from here on is on the
        // test's clock, starting at 100.
        m_PreviousTime = SetElapsedTimeSource(&Now);
        s_Now = 100.0;
        network = NewManager();
        // The raw pointer is kept to look at what was sent and connected. Nothing in the fixture
        // deletes the peer once it has been handed over.
        networkPeer = new MemoryRakPeer();
        network->ReplacePeer(networkPeer);
        master = NewMaster(network);
        queryPeer = new MemoryRakPeer(SystemAddress(0x7F000001u, 40001));
        master->ReplaceQueryPeer(queryPeer);
        master->SetLocalAddressesForTests(&kLocalAddresses);
    }
    void TearDown() override
    {
        // The time source is shared by the program. Restoring it in TearDown also covers a test
        // that an ASSERT ended early.
        SetElapsedTimeSource(m_PreviousTime);
        NetworkTest::TearDown();
    }
    void Answer(const BitStream& stream)
    {
        // Delivers the bytes as coming from the master server and runs one update, so the caller
        // can check the result right after the call.
        queryPeer->Deliver(kMaster, stream.GetData(), stream.GetNumberOfBytesUsed());
        master->NetworkUpdate();
    }
    // A host-list reply of one row: four cells of the server's own, the eight registered columns
    // (their addresses binary given), the host identifier text.
    BitStream HostListReply(const std::string& addresses, double port = 25000)
    {
        Table table;
        for (int i = 0; i < 4; ++i)
            table.columns.push_back({"own", kTableNumber});
        const TableColumnType types[8] = {kTableNumber, kTableString, kTableNumber, kTableNumber,
                                          kTableNumber, kTableBinary, kTableNumber, kTableString};
        for (TableColumnType type : types)
            table.columns.push_back({"column", type});
        table.columns.push_back({"Host identifier", kTableString});
        TableRow row;
        // 4 + 8 + 1 cells. Those not set below stay empty, so the reply also shows how a host with
        // missing values is read.
        row.cells.resize(13);
        // Indexes count from the start of the row, so a registered column is found at 4 plus its
        // position: 5 is the game name, 9 the addresses, 10 the port. 12 is the host identifier
        // behind them.
        auto set = [&row](size_t index, double number, const std::string& bytes)
        {
            row.cells[index].isEmpty = false;
            row.cells[index].number = number;
            row.cells[index].bytes = bytes;
        };
        set(5, 0, "Rally");
        set(9, 0, addresses);
        set(10, 0, "");
        row.cells[10].number = port;
        set(12, 0, "77");
        table.rows.push_back(row);
        BitStream reply;
        reply.Write<uint8_t>(ID_DATABASE_QUERY_REPLY);
        SerializeTable(reply, table);
        return reply;
    }

    const SystemAddress kMaster = SystemAddress(0x0A000009u, 23466);
    NetworkManager* network = nullptr;
    MemoryRakPeer* networkPeer = nullptr;
    MasterServerInterface* master = nullptr;
    MemoryRakPeer* queryPeer = nullptr;
    ElapsedTimeSource m_PreviousTime = nullptr;
};

TEST_F(MasterServerTest, WithoutAHostNameNothingIsContacted)
{
    // No address was set in this test, so the query must stop with the error before anything is
    // connected or sent.
    master->QueryHostList("Race");
    EXPECT_TRUE(Logged("Cannot resolve master server address, you must be connected to the internet before using it "
                       "or set the address to something accessible to you."));
    EXPECT_TRUE(queryPeer->connects.empty());
    EXPECT_TRUE(queryPeer->sent.empty());
    networkPeer->Startup(4, 0, 0);
    // Both calls log the same text, so without clearing, the query's message would pass for the
    // registration's.
    m_Logged.clear();
    master->RegisterHost("Race", "Rally", "");
    EXPECT_TRUE(Logged("Cannot resolve master server address, you must be connected to the internet before using it "
                       "or set the address to something accessible to you."));
    EXPECT_TRUE(networkPeer->connects.empty());
    EXPECT_TRUE(networkPeer->sent.empty());
}

TEST_F(MasterServerTest, RegistrationRefusalsAndASecondQueryWhileConnecting)
{
    master->SetMasterServerAddress(kMaster);
    struct Case
    {
        const char* type;
        const char* name;
        const char* error;
        int32_t event;
    } cases[] = {
        {"", "Rally", "Empty game type given during host registration, aborting", 0},
        {"Race", "", "Empty game name given during host registration, aborting", 1},
    };
    // Each refusal must both log its error and raise its own event: 0 for the type, 1 for the
    // name, and 2 further down for a server that is not running.
    for (const Case& c : cases)
    {
        master->RegisterHost(c.type, c.name, "");
        EXPECT_TRUE(Logged(c.error)) << c.error;
        EXPECT_TRUE(HasMasterMessage(master, "OnMasterServerEvent", c.event)) << c.error;
    }
    // The memory peer reports its own port; one of 0 is a server not running.
    NetworkManager* stopped = NewManager();
    stopped->ReplacePeer(new MemoryRakPeer(SystemAddress(0x7F000001u, 0)));
    master->SetNetworkManager(stopped);
    master->RegisterHost("Race", "Rally", "");
    EXPECT_TRUE(Logged("It's not possible to register a host until it is running."));
    EXPECT_TRUE(HasMasterMessage(master, "OnMasterServerEvent", 2));

    master->QueryHostList("Race");
    // The memory peer records the attempt but no acceptance is delivered, so the interface is
    // still connecting when the second query comes at 130. That query must not start another
    // connection.
    ASSERT_EQ(queryPeer->connects.size(), 1u);
    s_Now = 130.0;
    master->QueryHostList("Race");
    EXPECT_EQ(queryPeer->connects.size(), 1u);
    // The dropped query still counts as the last one: 20 s after it, not after the first, the idle
    // query peer is shut down.
    s_Now = 145.0;
    // At 145 it is 45 s since the first query but only 15 since the second, so the peer must still
    // be up. At 151 it is 21 s since the second, and the shutdown is due.
    master->NetworkUpdate();
    EXPECT_EQ(queryPeer->shutdowns, 0);
    s_Now = 151.0;
    master->NetworkUpdate();
    EXPECT_EQ(queryPeer->shutdowns, 1);
}

TEST_F(MasterServerTest, HostListAddressesAndMalformedAnswers)
{
    master->SetMasterServerAddress(kMaster);
    queryPeer->Startup(1, 0, 0);
    // The connection is entered by hand, so the query finds its master server already connected.
    queryPeer->AddConnection(kMaster);
    master->QueryHostList("Race");
    // Two 16-byte slots, the second all zeros. The lengths are given explicitly to keep the zeros
    // in the string. An empty slot must add no address, so one is expected and not two.
    const std::string twoSlots = std::string("10.0.0.5\0\0\0\0\0\0\0\0", 16) + std::string(16, '\0');
    Answer(HostListReply(twoSlots));
    ASSERT_EQ(master->GetHostList().size(), 1u);
    EXPECT_EQ(master->GetHostList()[0].ip, std::vector<std::string>{"10.0.0.5"});
    // This is cell 12 of the reply, read as text.
    EXPECT_EQ(master->GetHostList()[0].guid, "77");

    // A number beyond int32 from the master server is clamped, not converted.
    Answer(HostListReply(twoSlots, 1.5e156));
    ASSERT_EQ(master->GetHostList().size(), 1u);
    // Converting a double outside the range of int32 is undefined in C++, so the limit has to be
    // applied before the conversion.
    EXPECT_EQ(master->GetHostList()[0].port, INT32_MAX);

    m_Logged.clear();
    Answer(HostListReply(std::string(20, '1')));
    // 20 bytes do not divide into 16-byte slots. The host is still listed, only without addresses,
    // and the list event is still raised.
    ASSERT_EQ(master->GetHostList().size(), 1u);
    EXPECT_TRUE(master->GetHostList()[0].ip.empty());
    EXPECT_TRUE(Logged("Malformed data inside IP information packet. Size was 20.000000"));
    EXPECT_TRUE(HasMasterMessage(master, "OnMasterServerEvent", 4));

    // A row without addresses is skipped.
    m_Logged.clear();
    Answer(HostListReply(""));
    // The list held one host before this reply, so an empty list also shows that each reply
    // replaces the earlier result.
    EXPECT_TRUE(master->GetHostList().empty());
    EXPECT_TRUE(Logged("Received malformed data in the host list from the master server\n"));

    // A text message is its identifier, a four-byte length with the high byte first, and the text.
    // The first case announces 3 and has 3. The next announces 9 with only 2 present, and the
    // third has the largest length and no text. Both must be reported as unknown messages, with
    // their identifier 202, and not read beyond their end. 250 stands for an identifier that is
    // not handled.
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* logged;
    } cases[] = {
        {{MS_TEXT, 0, 0, 0, 3, 'h', 'i', '!'}, "Message from master server: hi!"},
        {{MS_TEXT, 0, 0, 0, 9, 'h', 'i'}, "Unknown message from master server (10.0.0.9:23466) 202"},
        {{MS_TEXT, 0xFF, 0xFF, 0xFF, 0xFF}, "Unknown message from master server (10.0.0.9:23466) 202"},
        {{ID_DATABASE_UNKNOWN_TABLE}, "Unkown game type"},
        {{ID_DATABASE_INCORRECT_PASSWORD}, "Incorrect master server password"},
        {{ID_CONNECTION_BANNED}, "Temporarily banned from the master server"},
        {{250}, "Unknown message from master server (10.0.0.9:23466) 250"},
    };
    for (const Case& c : cases)
    {
        // Some cases expect similar texts, so each starts with an empty log.
        m_Logged.clear();
        queryPeer->Deliver(kMaster, c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        master->NetworkUpdate();
        EXPECT_TRUE(Logged(c.logged)) << c.logged;
    }
    EXPECT_TRUE(HasMasterMessage(master, "OnFailedToConnectToMasterServer", 22));
}
} // namespace
