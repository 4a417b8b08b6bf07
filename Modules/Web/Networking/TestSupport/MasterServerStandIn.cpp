// The master-server stand-in of the network tests.
#include "Modules/Web/Networking/TestSupport/MasterServerStandIn.h"

#include <algorithm>

#include "Modules/Web/Networking/MasterServerInterface.h"
#include "Modules/Web/Networking/RelayedAddress.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

namespace
{
// HandleUpdate puts these in columns 0 to 3 of a new table and starts the client's cells at index
// 4, so that offset has to change with the number of names. The four cells themselves are not
// filled in and keep a default cell's value.
const char* const kOwnColumns[4] = {"Row creator", "Row address", "Row time", "Row port"};
} // namespace

MasterServerStandIn::MasterServerStandIn() : m_Peer(CreateRakPeer())
{
    // Port 0 lets the system choose a free port, so GetAddress has to ask the peer for the port it
    // got.
    m_Peer->Startup(8, 0, 0);
    m_Peer->SetTimeoutTime(500);
}

MasterServerStandIn::~MasterServerStandIn()
{
    DestroyRakPeer(m_Peer);
}

SystemAddress MasterServerStandIn::GetAddress() const
{
    return SystemAddress(0x7F000001u, m_Peer->GetInternalID().port);
}

bool MasterServerStandIn::IsConnected(const SystemAddress& address) const
{
    return m_Peer->IsConnected(address);
}

void MasterServerStandIn::Step()
{
    // Drains what has arrived and ends at the first null. The packet goes back to the peer right
    // after Handle, so whatever must outlast the call has to be copied out.
    while (Packet* packet = m_Peer->Receive())
    {
        Handle(*packet);
        m_Peer->DeallocatePacket(packet);
    }
}

void MasterServerStandIn::Redirect(const SystemAddress& master, const SystemAddress& facilitator)
{
    BitStream message;
    message.Write<uint8_t>(MS_REDIRECT);
    WriteRelayedAddress(message, master);
    WriteRelayedAddress(message, facilitator);
    // The list is kept by Handle, so a peer whose connection notice has not yet been taken in by
    // Step gets no redirect.
    for (const SystemAddress& address : m_Connected)
        m_Peer->Send(message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, address, false);
}

void MasterServerStandIn::Handle(const Packet& packet)
{
    // Without this, packet.data[0] below would read past an empty packet.
    if (packet.length == 0)
        return;
    BitStream stream(packet.data, packet.length);
    // Moves past the identifier byte, so the handlers start at the first field of their message.
    stream.IgnoreBits(8);
    switch (packet.data[0])
    {
    case ID_NEW_INCOMING_CONNECTION:
        m_Connected.push_back(packet.systemAddress);
        break;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        m_Connected.erase(std::remove(m_Connected.begin(), m_Connected.end(), packet.systemAddress), m_Connected.end());
        break;
    case ID_DATABASE_UPDATE_ROW:
        HandleUpdate(stream, packet);
        break;
    case ID_DATABASE_QUERY_REQUEST:
        HandleQuery(stream, packet);
        break;
    case ID_DATABASE_REMOVE_ROW:
    {
        std::string name;
        bool password = false;
        uint32_t rowId = 0;
        // The password bit is read only to reach the row ID behind it. A message cut short returns
        // before the tables are touched.
        if (!stream.ReadCompressedString(name, kTableNameLength) || !stream.ReadBit(password) || !stream.Read(rowId))
            return;
        std::vector<TableRow>& rows = tables[name].rows;
        // An ID that is not in the table removes nothing. The `updates` record keeps its entries,
        // so a test can still see what was registered.
        rows.erase(
            std::remove_if(rows.begin(), rows.end(), [rowId](const TableRow& row) { return row.rowId == rowId; }),
            rows.end());
        break;
    }
    default:
        break;
    }
}

void MasterServerStandIn::HandleUpdate(BitStream& stream, const Packet& packet)
{
    RowUpdate update;
    update.from = packet.systemAddress;
    uint8_t protocol[3] = {};
    bool password = false;
    uint8_t mode = 0, count = 0;
    // The fields have to be read in the order they were sent. Protocol, password and mode are not
    // used, but skipping one would shift all that follows.
    if (!stream.ReadBytes(protocol, 3) || !stream.ReadCompressedString(update.table, kTableNameLength) ||
        !stream.ReadBit(password) || !stream.Read(mode) || !stream.ReadBit(update.hasRowId))
        return;
    if (update.hasRowId && !stream.Read(update.rowId))
        return;
    if (!stream.Read(count))
        return;
    update.cells.resize(count);
    // `count` is one byte, so there are at most 255 cells. A cell that fails to read ends the call
    // before the update is recorded, stored or answered.
    for (TableCellUpdate& cell : update.cells)
    {
        uint8_t type = 0;
        if (!stream.ReadCompressedString(cell.columnName, kColumnNameLength) || !stream.Read(type) ||
            !ReadTableCell(stream, static_cast<TableColumnType>(type), cell.cell))
            return;
        cell.columnType = static_cast<TableColumnType>(type);
    }
    updates.push_back(update);

    Table& table = tables[update.table];
    // Looks at the columns and not at whether the entry exists, because operator[] has just made
    // it or a removal made it earlier. The first update to arrive thus fixes the table's layout: 4
    // + 8 + 1 = 13 columns for a client sending eight.
    if (table.columns.empty())
    {
        for (const char* name : kOwnColumns)
            table.columns.push_back({name, kTableNumber});
        for (const TableCellUpdate& cell : update.cells)
            table.columns.push_back({cell.columnName, cell.columnType});
        table.columns.push_back({"Host identifier", kTableString});
    }
    TableRow row;
    // One counter serves every table, so the IDs given out run 1, 2, 3 across game types.
    row.rowId = update.hasRowId ? update.rowId : m_NextRowId++;
    row.cells.resize(table.columns.size());
    // With eight cells and 13 columns, cells 0 to 7 land in 4 to 11. The second bound stops a
    // later update with more cells than the first from writing past the row.
    for (size_t i = 0; i < update.cells.size() && 4 + i < row.cells.size(); ++i)
        row.cells[4 + i] = update.cells[i].cell;
    row.cells.back().isEmpty = false;
    // The host identifier comes from the connection the packet arrived on, not from the message,
    // and goes in the last cell, where the column was added.
    row.cells.back().bytes = packet.guid.ToString();
    std::vector<TableRow>::iterator existing = std::find_if(
        table.rows.begin(), table.rows.end(), [&row](const TableRow& other) { return other.rowId == row.rowId; });
    // A row ID that the table does not hold is added as a new row and not refused.
    if (existing != table.rows.end())
        *existing = row;
    else
        table.rows.push_back(row);
    // Only a sender without an ID needs the answer: the ID in it is what lets its next update
    // rewrite this row.
    if (!update.hasRowId)
    {
        BitStream answer;
        answer.Write<uint8_t>(MS_ROW_IDENTIFIER);
        answer.Write<uint32_t>(row.rowId);
        m_Peer->Send(answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
    }
}

void MasterServerStandIn::HandleQuery(BitStream& stream, const Packet& packet)
{
    uint8_t protocol[3] = {};
    std::string name;
    if (!stream.ReadBytes(protocol, 3) || !stream.ReadCompressedString(name, kTableNameLength))
        return;
    // Noted before the lookup, so a query for an unknown table counts too.
    queries.push_back(name);
    BitStream answer;
    // Uses find because operator[] would create the table, and the next query for it would get an
    // empty list in place of the unknown-table answer.
    std::map<std::string, Table>::const_iterator found = tables.find(name);
    if (found == tables.end())
        answer.Write<uint8_t>(ID_DATABASE_UNKNOWN_TABLE);
    else
    {
        answer.Write<uint8_t>(ID_DATABASE_QUERY_REPLY);
        SerializeTable(answer, found->second);
    }
    m_Peer->Send(answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
}
