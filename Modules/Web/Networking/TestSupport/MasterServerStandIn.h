#pragma once
// Tests: a master server on loopback over the kit. It keeps one table per game type: a row update
// without a row ID adds a row and answers 200 with its ID, one with a row ID rewrites that row, a
// removal drops it, a query answers 78 with the table (four columns of its own, the eight the
// client sent, then the host identifier text) or 79 for an unknown table. Redirect (201) and
// text (202) messages go out on request. Step it between the managers' frames.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "StandIns/NetKit/LightweightDatabaseClient.h"
#include "StandIns/NetKit/RakPeerInterface.h"

class MasterServerStandIn
{
public:
    MasterServerStandIn();
    ~MasterServerStandIn();
    MasterServerStandIn(const MasterServerStandIn&) = delete;
    MasterServerStandIn& operator=(const MasterServerStandIn&) = delete;

    NetKit::SystemAddress GetAddress() const;
    void Step();

    // Every row update received, in order, and the rows kept per game type.
    struct RowUpdate
    {
        std::string table;
        bool hasRowId = false;
        uint32_t rowId = 0;
        std::vector<NetKit::TableCellUpdate> cells;
        NetKit::SystemAddress from;
    };
    std::vector<RowUpdate> updates;
    std::vector<std::string> queries;
    std::map<std::string, NetKit::Table> tables;

    // Sends every connected peer a redirect to the given master server and facilitator.
    void Redirect(const NetKit::SystemAddress& master, const NetKit::SystemAddress& facilitator);
    bool IsConnected(const NetKit::SystemAddress& address) const;

private:
    void Handle(const NetKit::Packet& packet);
    void HandleUpdate(NetKit::BitStream& stream, const NetKit::Packet& packet);
    void HandleQuery(NetKit::BitStream& stream, const NetKit::Packet& packet);

    NetKit::RakPeerInterface* m_Peer;
    std::vector<NetKit::SystemAddress> m_Connected;
    uint32_t m_NextRowId = 1;
};
