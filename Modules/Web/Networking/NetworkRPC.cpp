// Remote procedure calls through the manager: the calls relayed by the server to the other players,
// the server's buffer of calls for players who join later and their removal (130), and the
// built-in destroy procedure.
#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/NetworkView.h"
#include "Modules/Web/Networking/RelayedAddress.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Platform/PlatformTime.h"

using namespace NetKit;

namespace
{
// Turns a group number into its mask bit: group 3 gives 0x8. A number outside 0 to 31 gives 0,
// which matches no mask, so such a call is sent to no player; the range check also avoids an
// undefined shift.
uint32_t GroupBit(int32_t group)
{
    return group >= 0 && group < 32 ? 1u << static_cast<uint32_t>(group) : 0u;
}

// The call's prefix that has the proxy pass it on to a relayed player.
BitStream RelayPrefix(const SystemAddress& player)
{
    // The identifier byte must come first and the player's own address second. The message itself
    // goes to the proxy, so this prefix is the only thing that names the final receiver.
    BitStream prefix;
    prefix.Write<uint8_t>(NET_PROXY_TO_PLAYER);
    WriteRelayedAddress(prefix, player);
    return prefix;
}
} // namespace

uint64_t NetworkManager::GetKitTimeMs()
{
    // The fraction is cut off, not rounded: 1.2345 seconds becomes 1234.
    return static_cast<uint64_t>(GetElapsedTimeSinceStart() * 1000.0);
}

// Sends one call to each player except the given address, those whose send mask lacks the group's
// bit and those who are disconnecting. A failed send is logged and the loop goes on with the next
// player.
void NetworkManager::SendRPCToPlayers(const char* name, const BitStream& stream, PacketPriority priority,
                                      const SystemAddress& except, const uint64_t* timestamp, int32_t group)
{
    const uint32_t groupBit = GroupBit(group);
    // The loop walks a copy, so a change to m_Players while calls are being sent can't invalidate
    // it.
    const std::vector<ConnectedPlayer> players = m_Players;
    for (const ConnectedPlayer& player : players)
    {
        if (player.address == except || (player.sendGroups & groupBit) == 0 || player.disconnecting)
            continue;
        // A relayed player's address is the one the proxy reported, so the call goes to the
        // proxy's address and the player's travels in the prefix.
        if (player.relayed)
        {
            const BitStream prefix = RelayPrefix(player.address);
            if (!m_Peer->RPC(name, &stream, priority, RELIABLE_ORDERED, 0, m_ProxyAddress, false, timestamp, &prefix))
                NetError("Couldn't send RPC function '%s' through proxy\n", name);
        }
        else if (!m_Peer->RPC(name, &stream, priority, RELIABLE_ORDERED, 0, player.address, false, timestamp))
            NetError("Couldn't send RPC function '%s'\n", name);
    }
}

// Appends at the end, which keeps the buffer in order of arrival for SendBufferedRPCs. Equal calls
// are not merged; each takes its own entry.
void NetworkManager::BufferRPC(const char* name, const NetworkViewID& viewID, int32_t senderPlayerID, int32_t group,
                               const BitStream& stream)
{
    BufferedRPC call;
    call.name = name;
    call.viewID = viewID;
    call.sender = senderPlayerID;
    call.group = group;
    call.parameters = stream;
    m_RPCBuffer.push_back(call);
    NetLog("Added RPC '%s' to buffer.", name);
}

// The low two bits of the mode choose the receivers and bit 4 the buffering. Mode 5 gives 5 & 3 =
// 1 and 5 & 4 = 4, so the call is both relayed and buffered; mode 0 does neither.
void NetworkManager::RelayRPC(const char* name, int32_t mode, const NetworkViewID& viewID, int32_t group,
                              const uint64_t* timestamp, const SystemAddress& sender, const BitStream& stream)
{
    NetTrace("Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, sender.ToString().c_str());
    if (m_PeerType != kServer)
        return;
    // Others and all are treated alike here: the sender is passed as the exception in both, so the
    // call is not sent back to it.
    if ((mode & 3) == 1 || (mode & 3) == 2)
        SendRPCToPlayers(name, stream, HIGH_PRIORITY, sender, timestamp, group);
    // The sender is stored as a player ID, not an address, because RemoveRPCs matches buffered
    // calls by that ID.
    if ((mode & 4) != 0)
        BufferRPC(name, viewID, GetPlayerIDFromAddress(sender), group, stream);
}

void NetworkManager::SendBufferedRPCs(const ConnectedPlayer& player)
{
    for (const BufferedRPC& call : m_RPCBuffer)
    {
        // Buffered calls keep no time stamp of their own, so each carries the time of its replay,
        // not of the original call.
        const uint64_t now = GetKitTimeMs();
        if (player.relayed)
        {
            const BitStream prefix = RelayPrefix(player.address);
            if (!m_Peer->RPC(call.name.c_str(), &call.parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ProxyAddress,
                             false, &now, &prefix))
                NetError("Couldn't send buffered RPCs to proxied client");
        }
        else if (!m_Peer->RPC(call.name.c_str(), &call.parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, player.address,
                              false, &now))
            NetError("Couldn't send buffered RPCs to client");
    }
}

void NetworkManager::RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    // A client only forwards the request and leaves its own buffer alone. The fields must be
    // written in the order HandleRemoveRPCs reads them: player, view, mask.
    if (m_PeerType == kClient)
    {
        BitStream message;
        message.Write<uint8_t>(NET_REMOVE_RPCS);
        message.Write<int32_t>(playerID);
        WriteViewID(message, viewID);
        message.Write<uint32_t>(groupMask);
        if (!m_Peer->Send(message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ServerAddress, false))
            NetError("Failed to send remove RPCs command to network");
        else
            NetLog("Sent remove RPCs player command to server");
        return;
    }
    int32_t removed = 0;
    for (size_t i = 0; i < m_RPCBuffer.size();)
    {
        const BufferedRPC& call = m_RPCBuffer[i];
        // All three tests must hold. With player 2, no view and mask 0x8, every call of player 2
        // in group 3 goes, while its calls in group 4 stay.
        if ((GroupBit(call.group) & groupMask) != 0 && (viewID.IsNone() || call.viewID == viewID) &&
            (playerID == -1 || call.sender == playerID))
        {
            NetLog("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", call.name.c_str(),
                   call.viewID.ToString().c_str(), call.sender, call.group);
            // Erasing keeps the order of the remaining calls and moves the next one to index i, so
            // i advances only when nothing was removed. The log line comes first because the erase
            // ends the use of the reference.
            m_RPCBuffer.erase(m_RPCBuffer.begin() + static_cast<std::ptrdiff_t>(i));
            ++removed;
        }
        else
            ++i;
    }
    NetLog("%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::HandleRemoveRPCs(Packet& packet)
{
    BitStream stream(packet.data, packet.length);
    // Skips the message identifier byte.
    stream.IgnoreBits(8);
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    // A message cut short at any field is dropped whole, so the zero defaults above never reach
    // RemoveRPCs.
    if (!stream.Read(playerID) || !ReadViewID(stream, viewID) || !stream.Read(groupMask))
    {
        NetError("Malformed remove RPCs command from %s", packet.systemAddress.ToString().c_str());
        return;
    }
    RemoveRPCs(playerID, viewID, groupMask);
}

void NetworkManager::RPCNetworkDestroy(RPCParameters* parameters)
{
    // A static procedure has no object of its own, so it finds its manager through the user data
    // of the peer that received the call.
    NetworkManager* manager = static_cast<NetworkManager*>(parameters->recipient->GetUserData());
    if (manager == nullptr)
        return;
    // The length arrives in bits and is rounded up to whole bytes: 130 bits need 17.
    BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    NetworkViewID viewID;
    if (!ReadViewID(stream, viewID))
    {
        manager->NetError("Malformed remote Network.Destroy from %s", parameters->sender.ToString().c_str());
        return;
    }
    manager->NetTrace("Network destroying view ID '%s'", viewID.ToString().c_str());
    // Stays 0 when the view is not found; a server still passes the call on, then under group 0.
    int32_t group = 0;
    if (NetworkView* view = manager->FindView(viewID))
    {
        // Only the server, or on a server the view's owner, may destroy a view remotely.
        const bool fromServer =
            manager->m_PeerType == kClient && (parameters->sender == manager->m_ServerAddress ||
                                               (manager->m_UseProxy && manager->IsFromProxy(parameters->sender)));
        const bool fromOwner = manager->m_PeerType == kServer && parameters->sender == view->GetOwnerAddress();
        if (!fromServer && !fromOwner)
        {
            manager->NetError("Refused a remote Network.Destroy of view '%s' from %s, which is neither its owner nor "
                              "the server.",
                              viewID.ToString().c_str(), parameters->sender.ToString().c_str());
            return;
        }
        // Read before the destruction below, which may take the view with its game object.
        group = view->GetGroup();
        GameObject* gameObject = view->GetGameObjectPtr();
        if (gameObject != nullptr && CheckDestroyAllowed(gameObject))
            DestroyObjectImmediate(gameObject, false);
    }
    else
        manager->NetError("Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                          viewID.ToString().c_str());
    if (manager->m_PeerType == kServer)
    {
        // Copies the exact number of bits received, so the padding from rounding up to bytes is
        // not relayed. The requester is left out of the sending.
        BitStream exact;
        exact.WriteBits(parameters->input, parameters->numberOfBitsOfData, false);
        manager->SendRPCToPlayers("__RPCNetworkDestroy", exact, HIGH_PRIORITY, parameters->sender, nullptr, group);
    }
}
