// The table client's messages and the table format.
#include "StandIns/NetKit/LightweightDatabaseClient.h"

#include "StandIns/NetKit/PacketIdentifiers.h"

namespace NetKit
{
bool TableCell::operator==(const TableCell& other) const
{
    return isEmpty == other.isEmpty && number == other.number && bytes == other.bytes;
}

void WriteTableCell(BitStream& stream, TableColumnType type, const TableCell& cell)
{
    stream.WriteBit(cell.isEmpty);
    if (cell.isEmpty)
        return;
    if (type == kTableNumber)
        stream.Write<double>(cell.number);
    else if (type == kTableString)
        stream.WriteCompressedString(cell.bytes, kCellStringLength);
    else
    {
        stream.Write<uint32_t>(static_cast<uint32_t>(cell.bytes.size()));
        stream.WriteBytes(cell.bytes.data(), static_cast<uint32_t>(cell.bytes.size()));
    }
}

bool ReadTableCell(BitStream& stream, TableColumnType type, TableCell& cell)
{
    cell = TableCell();
    if (!stream.ReadBit(cell.isEmpty))
        return false;
    if (cell.isEmpty)
        return true;
    if (type == kTableNumber)
        return stream.Read(cell.number);
    if (type == kTableString)
        return stream.ReadCompressedString(cell.bytes, kCellStringLength);
    if (type != kTableBinary)
        return false;
    uint32_t length = 0;
    if (!stream.Read(length) || length > stream.GetNumberOfUnreadBits() / 8)
        return false;
    cell.bytes.resize(length);
    return stream.ReadBytes(cell.bytes.data(), length);
}

void SerializeTable(BitStream& stream, const Table& table)
{
    stream.Write<uint32_t>(static_cast<uint32_t>(table.columns.size()));
    for (const TableColumn& column : table.columns)
    {
        stream.WriteCompressedString(column.name, kColumnNameLength);
        stream.Write<uint8_t>(column.type);
    }
    stream.Write<uint32_t>(static_cast<uint32_t>(table.rows.size()));
    for (const TableRow& row : table.rows)
    {
        stream.Write<uint32_t>(row.rowId);
        for (size_t i = 0; i < table.columns.size(); ++i)
            WriteTableCell(stream, table.columns[i].type, i < row.cells.size() ? row.cells[i] : TableCell());
    }
}

bool DeserializeTable(BitStream& stream, Table& table)
{
    table = Table();
    uint32_t columnCount = 0;
    // A column takes at least 24 bits, a row at least 32.
    if (!stream.Read(columnCount) || columnCount > stream.GetNumberOfUnreadBits() / 24)
        return false;
    table.columns.resize(columnCount);
    for (TableColumn& column : table.columns)
    {
        uint8_t type = 0;
        if (!stream.ReadCompressedString(column.name, kColumnNameLength) || !stream.Read(type) || type > kTableBinary)
            return false;
        column.type = static_cast<TableColumnType>(type);
    }
    uint32_t rowCount = 0;
    if (!stream.Read(rowCount) || rowCount > stream.GetNumberOfUnreadBits() / 32)
        return false;
    table.rows.resize(rowCount);
    for (TableRow& row : table.rows)
    {
        if (!stream.Read(row.rowId))
            return false;
        row.cells.resize(columnCount);
        for (uint32_t i = 0; i < columnCount; ++i)
            if (!ReadTableCell(stream, table.columns[i].type, row.cells[i]))
                return false;
    }
    return true;
}

void LightweightDatabaseClient::SetMessageHeader(const uint8_t* header, uint32_t length)
{
    m_Header.assign(header, header + length);
}

bool LightweightDatabaseClient::SendToServer(const BitStream& stream, const SystemAddress& server)
{
    return m_Peer != nullptr && m_Peer->Send(stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}

bool LightweightDatabaseClient::QueryTable(const char* tableName, const SystemAddress& server)
{
    BitStream stream;
    stream.Write<uint8_t>(ID_DATABASE_QUERY_REQUEST);
    stream.WriteBytes(m_Header.data(), static_cast<uint32_t>(m_Header.size()));
    stream.WriteCompressedString(tableName, kTableNameLength);
    stream.WriteBit(false);   // no query password
    stream.Write<uint8_t>(0); // no column subset
    stream.Write<uint8_t>(0); // no filters
    stream.Write<uint8_t>(0); // no row IDs
    return SendToServer(stream, server);
}

bool LightweightDatabaseClient::UpdateRow(const char* tableName, uint8_t updateMode, bool hasRowId, uint32_t rowId,
                                          const std::vector<TableCellUpdate>& cells, const SystemAddress& server)
{
    BitStream stream;
    stream.Write<uint8_t>(ID_DATABASE_UPDATE_ROW);
    stream.WriteBytes(m_Header.data(), static_cast<uint32_t>(m_Header.size()));
    stream.WriteCompressedString(tableName, kTableNameLength);
    stream.WriteBit(false); // no update password
    stream.Write<uint8_t>(updateMode);
    stream.WriteBit(hasRowId);
    if (hasRowId)
        stream.Write<uint32_t>(rowId);
    stream.Write<uint8_t>(static_cast<uint8_t>(cells.size()));
    for (const TableCellUpdate& update : cells)
    {
        stream.WriteCompressedString(update.columnName, kColumnNameLength);
        stream.Write<uint8_t>(update.columnType);
        WriteTableCell(stream, update.columnType, update.cell);
    }
    return SendToServer(stream, server);
}

bool LightweightDatabaseClient::RemoveRow(const char* tableName, uint32_t rowId, const SystemAddress& server)
{
    BitStream stream;
    stream.Write<uint8_t>(ID_DATABASE_REMOVE_ROW);
    stream.WriteCompressedString(tableName, kTableNameLength);
    stream.WriteBit(false); // no password
    stream.Write<uint32_t>(rowId);
    return SendToServer(stream, server);
}
} // namespace NetKit
