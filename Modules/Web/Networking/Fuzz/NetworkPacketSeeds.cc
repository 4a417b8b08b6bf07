// Writes the network packet fuzzer's seed corpus with the engine's own message writers: an
// initialisation request and answer, a relayed request and relay result, a view-ID batch call,
// under each mode. Usage: NetworkPacketSeeds <folder>.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Modules/Web/Networking/Fuzz/NetworkFuzzSupport.h"
#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/RelayedAddress.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "StandIns/NetKit/MemoryRakPeer.h"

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
        if (!WriteFuzzSeed(argv[1], "seed" + std::to_string(index++), input))
            return 1;
    }
    return 0;
}
