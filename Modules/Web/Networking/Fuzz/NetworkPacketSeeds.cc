// Writes the network packet fuzzer's seed corpus with the engine's own message writers: an
// initialisation request and answer, a relayed request and relay result, a view-ID batch call,
// under each mode, and the master server's answers: a host-list reply, a row identifier, a redirect
// and a text. Usage: NetworkPacketSeeds <folder>.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Modules/Web/Networking/Fuzz/NetworkFuzzSupport.h"
#include "Modules/Web/Networking/MasterServerInterface.h"
#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/RelayedAddress.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "StandIns/NetKit/LightweightDatabaseClient.h"
#include "StandIns/NetKit/MemoryRakPeer.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

namespace
{
std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

std::vector<uint8_t> BatchCall(uint32_t index)
{
    MemoryRakPeer peer;
    peer.Startup(1, 0, 0);
    const SystemAddress to(0x7F000001u, 1);
    peer.AddConnection(to);
    BitStream parameters;
    parameters.Write<uint32_t>(index);
    peer.RPC("__RPCReceiveViewIDBatch", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false, nullptr);
    return peer.sent.back().data;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    BitStream request;
    request.Write<uint8_t>(NET_REQUEST_CLIENT_INIT);
    request.Write<int32_t>(1);
    BitStream answer;
    answer.Write<uint8_t>(NET_CLIENT_INIT);
    for (int32_t value : {1, 0, 1})
        answer.Write<int32_t>(value);
    for (uint32_t value : {50u, 2u, 0u, 1u})
        answer.Write<uint32_t>(value);
    BitStream relayed;
    relayed.Write<uint8_t>(NET_PROXY_FROM_PLAYER);
    WriteRelayedAddress(relayed, SystemAddress(0x0A000002u, 7));
    relayed.Write<uint8_t>(NET_REQUEST_CLIENT_INIT);
    relayed.Write<int32_t>(1);
    BitStream relayResult;
    relayResult.Write<uint8_t>(NET_PROXY_SERVER_INIT);
    relayResult.Write<int32_t>(1);
    relayResult.Write<uint16_t>(40001);

    Table table;
    // Short column names keep the reply within one packet of the input (at most 255 bytes).
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"})
        table.columns.push_back({name, kTableNumber});
    table.columns[5].type = kTableString;
    table.columns[9].type = kTableBinary;
    table.columns[11].type = kTableString;
    table.columns[12].type = kTableString;
    TableRow row;
    row.cells.resize(13);
    for (TableCell& cell : row.cells)
        cell.isEmpty = false;
    row.cells[5].bytes = "Rally";
    row.cells[9].bytes = std::string("10.0.0.5", 8) + std::string(8, '\0');
    row.cells[10].number = 25000;
    row.cells[12].bytes = "77";
    table.rows.push_back(row);
    BitStream hostList;
    hostList.Write<uint8_t>(ID_DATABASE_QUERY_REPLY);
    SerializeTable(hostList, table);
    BitStream rowIdentifier;
    rowIdentifier.Write<uint8_t>(MS_ROW_IDENTIFIER);
    rowIdentifier.Write<uint32_t>(4);
    BitStream redirect;
    redirect.Write<uint8_t>(MS_REDIRECT);
    WriteRelayedAddress(redirect, SystemAddress(0x0A00000Au, 23466));
    WriteRelayedAddress(redirect, SystemAddress(0x0A00000Au, 50005));
    BitStream text;
    text.Write<uint8_t>(MS_TEXT);
    text.Write<uint32_t>(2);
    text.WriteBytes("hi", 2);

    int index = 0;
    for (uint8_t mode = 0; mode < 4; ++mode)
    {
        std::vector<uint8_t> input{mode};
        AppendNetworkPacket(input, 2, Bytes(request));
        AppendNetworkPacket(input, 2, Bytes(answer));
        AppendNetworkPacket(input, 1, Bytes(relayed));
        AppendNetworkPacket(input, 1, Bytes(relayResult));
        AppendNetworkPacket(input, 2, BatchCall(3));
        AppendNetworkPacket(input, 0, {NET_PROXY_FROM_PLAYER});
        AppendNetworkPacket(input, 3, Bytes(hostList));
        AppendNetworkPacket(input, 3, Bytes(rowIdentifier));
        AppendNetworkPacket(input, 3, Bytes(text));
        AppendNetworkPacket(input, 3, Bytes(redirect));
        if (!WriteFuzzSeed(argv[1], "seed" + std::to_string(index++), input))
            return 1;
    }
    return 0;
}
