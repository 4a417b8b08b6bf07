// The two remote procedures that move view-ID batches: a client's request, answered by the server
// with a new batch index, and the client's receipt of it.
#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/RelayedAddress.h"

using namespace NetKit;

void NetworkManager::RPCRequestViewIDBatch(RPCParameters* parameters)
{
    // The handler has no object of its own; the manager travels as the peer's user data.
    NetworkManager* manager = static_cast<NetworkManager*>(parameters->recipient->GetUserData());
    if (manager == nullptr)
        return;
    const ConnectedPlayer* player = manager->FindPlayer(parameters->sender);
    if (player == nullptr)
    {
        manager->NetError("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    const int32_t batch = manager->m_ViewIDAllocator.AllocateBatch(player->playerID);
    BitStream index;
    // Written as 32 bits, the length the receiving handler insists on.
    index.Write<uint32_t>(static_cast<uint32_t>(batch));
    BitStream prefix;
    SystemAddress target = player->address;
    // A relayed player can't be addressed directly. The message goes to the proxy instead, and the
    // prefix in front of it names the player's address for forwarding.
    if (player->relayed)
    {
        prefix.Write<uint8_t>(NET_PROXY_TO_PLAYER);
        WriteRelayedAddress(prefix, player->address);
        target = manager->m_ProxyAddress;
    }
    if (manager->m_Peer->RPC("__RPCReceiveViewIDBatch", &index, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false,
                             nullptr, player->relayed ? &prefix : nullptr))
        manager->NetTrace("Sent batch %d of size %d to %d\n", batch, manager->m_ViewIDAllocator.GetBatchSize(),
                          player->playerID);
    else
        manager->NetError("Failed to send RPC batch to client!");
}

void NetworkManager::RPCReceiveViewIDBatch(RPCParameters* parameters)
{
    NetworkManager* manager = static_cast<NetworkManager*>(parameters->recipient->GetUserData());
    if (manager == nullptr)
        return;
    // Bits are rounded up to whole bytes: 32 bits give 4 bytes, 33 give 5.
    BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    uint32_t index = 0;
    // The order matters: FeedBatch changes the allocator, so it runs last, after length, sender
    // and range have passed. The upper limit keeps the cast to int32_t from turning negative.
    if (parameters->numberOfBitsOfData >= 32 && stream.Read(index) && parameters->sender == manager->m_ServerAddress &&
        index <= 0x7FFFFFFFu && manager->m_ViewIDAllocator.FeedBatch(static_cast<int32_t>(index)))
    {
        ViewIDBatchAllocator& allocator = manager->m_ViewIDAllocator;
        // An accepted batch settles one request; a refused one leaves the count as it was.
        allocator.SetOutstandingRequests(allocator.GetOutstandingRequests() - 1);
        return;
    }
    manager->NetError("Failed receiving RPC batch index");
}
