// Writes the network packet fuzzer's seed corpus with the engine's own message writers: an
// initialisation request and answer, a relayed request and relay result, a view-ID batch call,
// state messages for the views every run has, an instantiation call, under each mode, and the
// master server's answers: a host-list reply, a row identifier, a redirect and a text.
// Usage: NetworkPacketSeeds <folder>.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Modules/Web/Networking/Fuzz/NetworkFuzzSupport.h"
#include "Modules/Web/Networking/MasterServerInterface.h"
#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/RelayedAddress.h"
#include "Modules/Web/Networking/StatePacker.h"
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

std::vector<uint8_t> CallOf(const char* name, const BitStream& parameters)
{
    MemoryRakPeer peer;
    peer.Startup(1, 0, 0);
    const SystemAddress to(0x7F000001u, 1);
    peer.AddConnection(to);
    peer.RPC(name, &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false, nullptr);
    return peer.sent.back().data;
}

std::vector<uint8_t> BatchCall(uint32_t index)
{
    BitStream parameters;
    parameters.Write<uint32_t>(index);
    return CallOf("__RPCReceiveViewIDBatch", parameters);
}

// A transform's state for a view, as its owner packs it: in delta mode against an empty state.
// What every state message starts with: the time stamp, its identifier and the view ID.
void WriteStateHeader(BitStream& stream, uint8_t identifier, const NetworkViewID& id)
{
    stream.Write<uint8_t>(ID_TIMESTAMP);
    stream.Write<uint64_t>(1000);
    stream.Write<uint8_t>(identifier);
    WriteViewID(stream, id);
}

std::vector<uint8_t> StateMessage(uint8_t identifier, const NetworkViewID& id, bool delta)
{
    BitStream stream;
    WriteStateHeader(stream, identifier, id);
    std::vector<uint8_t> state;
    StatePacker packer(stream, nullptr, delta ? &state : nullptr, 0, false);
    Vector3f position(1.0f, 2.0f, 3.0f), scale(1.0f, 1.0f, 1.0f);
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    packer.Serialize(position, 0.00001f);
    packer.Serialize(rotation, 0.0001f);
    packer.Serialize(scale, 0.00001f);
    return Bytes(stream);
}

// An initial state of the animation view's three states, each enabled, weight and time.
std::vector<uint8_t> AnimationStateMessage()
{
    BitStream stream;
    WriteStateHeader(stream, NET_STATE_INITIAL, kFuzzAnimationViewID);
    std::vector<uint8_t> state;
    StatePacker packer(stream, nullptr, &state, 0, false);
    for (float time : {0.5f, 0.0f, 2.0f})
    {
        bool enabled = time > 0.0f;
        float weight = 1.0f;
        packer.Serialize(enabled);
        packer.Serialize(weight, 0.01f);
        packer.Serialize(time, 0.01f);
    }
    return Bytes(stream);
}

// An instantiation of the listed prefab with one view ID.
std::vector<uint8_t> InstantiateCall()
{
    BitStream parameters;
    parameters.Write<int32_t>(0);
    for (uint32_t part : kFuzzPrefabAsset.data)
        parameters.Write<int32_t>(static_cast<int32_t>(part));
    parameters.Write<uint8_t>(255);
    for (float value : {4.0f, 5.0f, 6.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        parameters.Write<float>(value);
    parameters.Write<int32_t>(1);
    WriteViewID(parameters, NetworkViewID::AllocatedID(60));
    return CallOf("__RPCNetworkInstantiate", parameters);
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
        AppendNetworkPacket(input, 2, StateMessage(NET_STATE_INITIAL, kFuzzViewIDs[0], true));
        AppendNetworkPacket(input, 2, StateMessage(NET_STATE_UPDATE, kFuzzViewIDs[1], false));
        AppendNetworkPacket(input, 2, AnimationStateMessage());
        AppendNetworkPacket(input, 2, InstantiateCall());
        AppendNetworkPacket(input, 3, Bytes(hostList));
        AppendNetworkPacket(input, 3, Bytes(rowIdentifier));
        AppendNetworkPacket(input, 3, Bytes(text));
        AppendNetworkPacket(input, 3, Bytes(redirect));
        if (!WriteFuzzSeed(argv[1], "seed" + std::to_string(index++), input))
            return 1;
    }
    return 0;
}
