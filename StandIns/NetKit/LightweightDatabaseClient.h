#pragma once
// The kit's table client: queries a table on a database server, updates or adds a row, removes
// one. Messages go to a connected server (high priority, reliable ordered, channel 0); the server's
// answers arrive as ordinary packets: 78 with the serialized table (DeserializeTable), 79 for an
// unknown table, 80 for a wrong password. The table format is shared with the server side
// (SerializeTable) so a server stand-in speaks it too.
#include <cstdint>
#include <string>
#include <vector>

#include "StandIns/NetKit/RakPeerInterface.h"

namespace NetKit
{
enum TableColumnType : uint8_t
{
    kTableNumber = 0,
    kTableString = 1,
    kTableBinary = 2,
};

// A string or binary value lives in `bytes`.
struct TableCell
{
    bool isEmpty = true;
    double number = 0.0;
    std::string bytes;

    bool operator==(const TableCell& other) const;
};

struct TableCellUpdate
{
    std::string columnName;
    TableColumnType columnType = kTableNumber;
    TableCell cell;
};

struct TableColumn
{
    std::string name;
    TableColumnType type = kTableNumber;
};

struct TableRow
{
    uint32_t rowId = 0;
    std::vector<TableCell> cells; // one per column
};

struct Table
{
    std::vector<TableColumn> columns;
    std::vector<TableRow> rows;
};

// Names at most this long travel in the messages.
const uint32_t kTableNameLength = 32;
const uint32_t kColumnNameLength = 64;
const uint32_t kCellStringLength = 65535;

// A cell as the messages carry it: an empty bit, then unless empty the value by column type.
void WriteTableCell(BitStream& stream, TableColumnType type, const TableCell& cell);
bool ReadTableCell(BitStream& stream, TableColumnType type, TableCell& cell);
// Column count, columns, row count, rows. Reading refuses counts the remaining bits cannot hold
// and unknown column types.
void SerializeTable(BitStream& stream, const Table& table);
bool DeserializeTable(BitStream& stream, Table& table);

class LightweightDatabaseClient : public PluginInterface
{
public:
    // `header` (when given) follows the identifier of queries and row updates.
    void SetMessageHeader(const uint8_t* header, uint32_t length);

    // The whole table: no password, no column subset, no filters, no row IDs.
    bool QueryTable(const char* tableName, const SystemAddress& server);
    // Mode 1 updates the row `rowId` names, or adds one when `hasRowId` is false.
    bool UpdateRow(const char* tableName, uint8_t updateMode, bool hasRowId, uint32_t rowId,
                   const std::vector<TableCellUpdate>& cells, const SystemAddress& server);
    bool RemoveRow(const char* tableName, uint32_t rowId, const SystemAddress& server);

private:
    bool SendToServer(const BitStream& stream, const SystemAddress& server);
    std::vector<uint8_t> m_Header;
};
} // namespace NetKit
