// The table client's and the NAT type detection's messages as a peer sends them, and the table
// format both ends of the table protocol share.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "StandIns/NetKit/LightweightDatabaseClient.h"
#include "StandIns/NetKit/MemoryRakPeer.h"
#include "StandIns/NetKit/NatTypeDetectionClient.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

namespace
{
// Sends table and NAT type requests through an in-memory peer, then compares the recorded bytes
// with expected ones or parses them back. The fixture connects the peer to one server address and
// attaches both plugins, so each fixture test starts with a reachable server and reads the newest
// message from the peer's record. Refusals are checked by aiming at an address without a
// connection. The table format has a test outside the fixture, since it needs a bit stream but no
// peer.
const SystemAddress kServer(0x0A000002u, 23466);

class KitPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        peer.Startup(4, 0, 0);
        peer.AddConnection(kServer);
        peer.AttachPlugin(&database);
        peer.AttachPlugin(&natType);
        // These three bytes follow the identifier in the query and in the row update; the row
        // removal goes without them.
        const uint8_t header[3] = {2, 0, 0};
        database.SetMessageHeader(header, 3);
    }
    // The plugins are declared after the peer and so are destroyed before it; detaching here
    // happens while all three still exist.
    void TearDown() override
    {
        peer.DetachPlugin(&database);
        peer.DetachPlugin(&natType);
    }
    // Hands out a reference into the peer's record, so a message must have been sent first; the
    // tests assert the send before they look.
    const std::vector<uint8_t>& LastSent() { return peer.sent.back().data; }

    MemoryRakPeer peer;
    LightweightDatabaseClient database;
    NatTypeDetectionClient natType;
};

// The kit's strings: a 16-bit length in network order, then the bytes.
void AppendString(std::vector<uint8_t>& bytes, const char* text)
{
    const size_t length = strlen(text);
    // High byte first: the four letters of "Race" give 0, 4 and then the text. Two bytes hold
    // lengths up to 65,535.
    bytes.push_back(static_cast<uint8_t>(length >> 8));
    bytes.push_back(static_cast<uint8_t>(length));
    bytes.insert(bytes.end(), text, text + length);
}

TEST_F(KitPluginTest, QueryAndRemovalCarryTheTableNameAndNoPassword)
{
    ASSERT_TRUE(database.QueryTable("Race", kServer));
    std::vector<uint8_t> expected = {ID_DATABASE_QUERY_REQUEST, 2, 0, 0};
    AppendString(expected, "Race");
    // A 0 bit (no password), then bytes 0, 0, 0 shifted one bit along: four zero bytes in all.
    expected.insert(expected.end(), {0, 0, 0, 0});
    EXPECT_EQ(LastSent(), expected);
    EXPECT_EQ(peer.sent.back().address, kServer);
    EXPECT_EQ(peer.sent.back().reliability, RELIABLE_ORDERED);

    ASSERT_TRUE(database.RemoveRow("Race", 0x01020304u, kServer));
    // 0x01020304 moved one bit right is 0x00810182 with a final 0 bit left over, which gives the
    // five closing bytes.
    expected = {ID_DATABASE_REMOVE_ROW};
    AppendString(expected, "Race");
    // A 0 bit, then the row ID one bit along.
    expected.insert(expected.end(), {0x00, 0x81, 0x01, 0x82, 0x00});
    EXPECT_EQ(LastSent(), expected);

    // Nobody to send to: refused.
    peer.RemoveConnection(kServer);
    EXPECT_FALSE(database.QueryTable("Race", kServer));
}

TEST_F(KitPluginTest, RowUpdateCellsReadBackByColumnType)
{
    std::vector<TableCellUpdate> cells(4);
    // This cell keeps the default column type, and the loop below compares the type it reads with
    // that default.
    cells[0].columnName = "NAT";
    cells[0].cell.isEmpty = false;
    cells[0].cell.number = 1.0;
    cells[1].columnName = "Game name";
    cells[1].columnType = kTableString;
    cells[1].cell.isEmpty = false;
    cells[1].cell.bytes = "Rally";
    cells[2].columnName = "IP address";
    cells[2].columnType = kTableBinary;
    cells[2].cell.isEmpty = false;
    // The explicit length 16 keeps the eight NUL bytes after the eight characters; built from the
    // bare literal, the string would end at the first NUL.
    cells[2].cell.bytes = std::string("10.0.0.2\0\0\0\0\0\0\0\0", 16);
    cells[3].columnName = "Comment";
    cells[3].columnType = kTableString; // empty
    ASSERT_TRUE(database.UpdateRow("Race", 1, true, 9, cells, kServer));

    BitStream stream(LastSent().data(), static_cast<uint32_t>(LastSent().size()));
    uint8_t identifier = 0, protocol[3] = {}, mode = 0, count = 0;
    std::string table;
    bool password = true, hasRowId = false;
    uint32_t rowId = 0;
    // Reads must follow the order of writing, because the single-bit flags leave later fields off
    // byte boundaries. The chain stops at the first failed read.
    ASSERT_TRUE(stream.Read(identifier) && stream.ReadBytes(protocol, 3) && stream.ReadCompressedString(table, 32) &&
                stream.Read(password) && stream.Read(mode) && stream.Read(hasRowId) && stream.Read(rowId) &&
                stream.Read(count));
    EXPECT_EQ(identifier, ID_DATABASE_UPDATE_ROW);
    EXPECT_EQ(protocol[0], 2);
    EXPECT_EQ(table, "Race");
    EXPECT_FALSE(password);
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(hasRowId);
    EXPECT_EQ(rowId, 9u);
    ASSERT_EQ(count, 4);
    for (const TableCellUpdate& update : cells)
    {
        std::string name;
        uint8_t type = 0;
        // A fresh cell in each round keeps a value from an earlier column out of the comparison.
        TableCell cell;
        ASSERT_TRUE(stream.ReadCompressedString(name, 64) && stream.Read(type));
        ASSERT_TRUE(ReadTableCell(stream, static_cast<TableColumnType>(type), cell)) << name;
        EXPECT_EQ(name, update.columnName);
        EXPECT_EQ(type, update.columnType);
        EXPECT_TRUE(cell == update.cell) << name;
    }
    // Less than a byte may remain, as padding after the odd bits. More would mean the message
    // holds something the loop did not read.
    EXPECT_LT(stream.GetNumberOfUnreadBits(), 8u);
}

TEST(KitTableFormatTest, TablesRoundTripAndOversizedCountsAreRefused)
{
    Table table;
    table.columns = {{"Port", kTableNumber}, {"Game name", kTableString}, {"IP address", kTableBinary}};
    TableRow row;
    row.rowId = 4;
    row.cells.resize(3);
    // Cell 1 is left as created, so the round trip also covers an empty cell between filled ones.
    row.cells[0].isEmpty = false;
    row.cells[0].number = 25000;
    row.cells[2].isEmpty = false;
    row.cells[2].bytes = std::string(16, 'a');
    table.rows = {row, row};
    table.rows[1].rowId = 5;
    BitStream stream;
    SerializeTable(stream, table);
    Table read;
    ASSERT_TRUE(DeserializeTable(stream, read));
    ASSERT_EQ(read.columns.size(), 3u);
    EXPECT_EQ(read.columns[1].name, "Game name");
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[1].rowId, 5u);
    EXPECT_TRUE(read.rows[0].cells[2] == row.cells[2]);
    EXPECT_TRUE(read.rows[0].cells[1].isEmpty);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a column count beyond the bytes", {0x7F, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"an unknown column type", {0, 0, 0, 1, 0, 1, 'a', 9, 0, 0, 0, 0}},
        {"a row count beyond the bytes", {0, 0, 0, 0, 0x10, 0, 0, 0}},
        {"a binary length beyond the bytes",
         {0, 0, 0, 1, 0, 1, 'b', 2, 0, 0, 0, 1, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}},
    };
    // The first case claims 2,147,483,647 columns with two bytes left and the third 268,435,456
    // rows with none left, so the counts have to be checked against the remaining bytes.
    for (const Case& c : cases)
    {
        BitStream bad(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        Table result;
        EXPECT_FALSE(DeserializeTable(bad, result)) << c.name;
    }
}

TEST_F(KitPluginTest, NatTypeDetectionAsksAConnectedService)
{
    ASSERT_TRUE(natType.DetectNATType(kServer));
    EXPECT_EQ(LastSent(), std::vector<uint8_t>{kNatTypeDetectionRequest});
    // No connection exists to this address, so the request is refused.
    EXPECT_FALSE(natType.DetectNATType(SystemAddress(0x0A000003u, 1)));
    BitStream answer;
    WriteNatTypeResult(answer, NAT_TYPE_SYMMETRIC);
    EXPECT_EQ(std::vector<uint8_t>(answer.GetData(), answer.GetData() + answer.GetNumberOfBytesUsed()),
              (std::vector<uint8_t>{ID_NAT_TYPE_DETECTION_RESULT, 4}));
}
} // namespace
