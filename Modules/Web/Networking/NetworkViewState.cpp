// The network manager's views: their lists, scope and initial-state bookkeeping, and the state
// messages (127, 128) that carry an observed object's state from its owner to the others.
#include <algorithm>
#include <cstring>

#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/NetworkScripting.h"
#include "Modules/Web/Networking/NetworkView.h"
#include "Modules/Web/Networking/RelayedAddress.h"
#include "Modules/Web/Networking/StatePacker.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Animation/IAnimationStateNetworkProvider.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

namespace
{
// Does nothing when the view isn't in the list, and keeps the order of the remaining views.
void RemoveFrom(std::vector<NetworkView*>& views, const NetworkView* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

bool IsRigidbody(const Orvix::Component& observed)
{
    // The type is looked up by class ID. When no such class is registered, nothing counts as a
    // rigidbody and the caller goes on to the next kind.
    const ObjectTypeInfo* rigidbody = FindTypeByClassID(kClassIDRigidbody);
    return rigidbody != nullptr && observed.IsDerivedFrom(rigidbody);
}

bool IsLegacyAnimation(const Orvix::Component& observed)
{
    const ObjectTypeInfo* animation = FindTypeByClassID(kClassIDAnimation);
    return animation != nullptr && observed.IsDerivedFrom(animation);
}

// The fewest bits one animation state takes: its enabled bit and, in delta mode, the change bits
// of weight and time; without delta the two floats in full.
constexpr uint32_t kMinDeltaAnimationStateBits = 3;
// 65 bits: the enabled bit and two 32-bit floats.
constexpr uint32_t kMinPlainAnimationStateBits = 1 + 32 + 32;

// Each end packs its own animation's states in order (the count is not sent); a reader takes no
// more states than the message can hold, so a peer with fewer states leaves the rest alone.
void PackAnimationStates(Orvix::Component& animation, IAnimationStateNetworkProvider& provider, StatePacker& packer)
{
    int count = provider.GetNetworkedStateCount(animation);
    if (count <= 0)
        return;
    if (packer.IsReading())
    {
        const uint32_t least = packer.IsDelta() ? kMinDeltaAnimationStateBits : kMinPlainAnimationStateBits;
        // With 5 local states and 200 unread bits, plain mode reads 200 / 65 = 3 states and leaves
        // two alone; delta mode could hold 66, so all 5 are read.
        count = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(count), packer.GetUnreadBits() / least));
        if (count == 0)
            return;
    }
    // On the stack up to 166 records, from the temporary allocator beyond.
    const size_t recordCount = static_cast<size_t>(count);
    ENGINE_ALLOC_TEMP(records, uint8_t, recordCount * kAnimationStateNetworkRecordSize);
    // The loop below fills byte 0 and the floats at offsets 4 and 8. Zeroing keeps any other byte
    // from reaching the provider uninitialised when reading.
    std::memset(records, 0, recordCount * kAnimationStateNetworkRecordSize);
    if (!packer.IsReading())
        provider.Serialize(animation, records, count);
    for (size_t i = 0; i < recordCount; ++i)
    {
        uint8_t* record = records + i * kAnimationStateNetworkRecordSize;
        bool enabled = record[0] != 0;
        float weight = 0.0f;
        float time = 0.0f;
        // The floats are copied out of and back into the raw bytes with memcpy, which needs
        // neither alignment nor a float object at that place.
        std::memcpy(&weight, record + 4, sizeof(float));
        std::memcpy(&time, record + 8, sizeof(float));
        packer.Serialize(enabled);
        packer.Serialize(weight, 0.01f);
        packer.Serialize(time, 0.01f);
        // Written back in both directions, but it matters when reading: the records then carry the
        // received values to the provider.
        record[0] = enabled ? 1 : 0;
        std::memcpy(record + 4, &weight, sizeof(float));
        std::memcpy(record + 8, &time, sizeof(float));
    }
    // The provider sees the records after all of them were read successfully, so a truncated
    // message changes no animation state.
    if (packer.IsReading() && packer.IsOk())
        provider.Deserialize(animation, records, count);
}

// Tells the callers how far packing got. kPacked doesn't mean the bits were sufficient: a reader
// still has to ask the packer.
enum class PackResult
{
    kPacked,
    kNoObserved,
    kUnsupported,
    // The script raised while packing (logged with the behaviour): its state goes nowhere.
    kScriptFailed,
};

// One Serialize sequence for every observed kind this engine synchronizes: writing reads the
// object's fields, reading writes them back.
PackResult PackObserved(Orvix::Component* observed, StatePacker& packer, const NetworkMessageInfo& info)
{
    if (observed == nullptr)
        return PackResult::kNoObserved;
    if (IsRigidbody(*observed))
    {
        IPhysics* physics = GetIPhysics();
        if (physics == nullptr)
            return PackResult::kUnsupported;
        // The current state is fetched for writing; when reading, the fields are filled by the
        // calls below.
        RigidbodyState state;
        if (!packer.IsReading())
            physics->GetRigidbodyState(observed, state);
        // The order of these calls is the wire format, and both ends run the same sequence. A
        // field added, removed or moved here breaks the exchange with peers that still use the old
        // order.
        packer.Serialize(state.position, 0.00001f);
        packer.Serialize(state.rotation, 0.0001f);
        packer.Serialize(state.velocity, 0.00001f);
        packer.Serialize(state.angularVelocity, 0.00001f);
        // Applied as a whole or not at all, so a message that ends early can't leave a new
        // position with an old velocity.
        if (packer.IsReading() && packer.IsOk())
            physics->SetRigidbodyState(observed, state);
        return PackResult::kPacked;
    }
    if (observed->Is<Transform>())
    {
        Transform& transform = static_cast<Transform&>(*observed);
        // Loaded in both directions: when writing these are the values sent, when reading they are
        // the variables the received values land in.
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(scale, 0.00001f);
        if (packer.IsReading() && packer.IsOk())
        {
            transform.SetLocalPositionAndNotify(position);
            transform.SetLocalRotationAndNotify(rotation);
            transform.SetLocalScaleAndNotify(scale);
        }
        return PackResult::kPacked;
    }
    if (IsLegacyAnimation(*observed))
    {
        IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
        if (provider == nullptr)
            return PackResult::kUnsupported;
        PackAnimationStates(*observed, *provider, packer);
        return PackResult::kPacked;
    }
    // A behaviour without the script method falls through to unsupported, which the callers report
    // as an error, unlike a script that raised and is already logged.
    if (observed->Is<MonoBehaviour>() && HasScriptStatePacking(static_cast<MonoBehaviour&>(*observed)))
    {
        return SerializeScriptState(static_cast<MonoBehaviour&>(*observed), packer, info) ? PackResult::kPacked
                                                                                          : PackResult::kScriptFailed;
    }
    return PackResult::kUnsupported;
}

} // namespace

void NetworkManager::RegisterView(NetworkView& view)
{
    // Removing the view first makes a repeated registration harmless: it ends up once in the full
    // list and once in the list for its present mode.
    UnregisterView(view);
    m_AllViews.push_back(&view);
    if (view.GetStateSynchronization() != NetworkView::kSynchronizationOff)
        m_SynchronizedViews.push_back(&view);
    else
        m_UnsynchronizedViews.push_back(&view);
}

void NetworkManager::UnregisterView(NetworkView& view)
{
    RemoveFrom(m_AllViews, &view);
    RemoveFrom(m_SynchronizedViews, &view);
    RemoveFrom(m_UnsynchronizedViews, &view);
}

// Refiles the view by the mode it already holds, so the caller has to store the new mode first.
// The list of all views is left alone, since membership there doesn't depend on the mode.
void NetworkManager::ViewSynchronizationChanged(NetworkView& view)
{
    RemoveFrom(m_SynchronizedViews, &view);
    RemoveFrom(m_UnsynchronizedViews, &view);
    if (view.GetStateSynchronization() != NetworkView::kSynchronizationOff)
        m_SynchronizedViews.push_back(&view);
    else
        m_UnsynchronizedViews.push_back(&view);
}

NetworkView* NetworkManager::FindView(const NetworkViewID& id) const
{
    // The two lists together hold each registered view. Synchronized ones are searched first, so
    // they win if two views share an ID.
    for (const std::vector<NetworkView*>* list : {&m_SynchronizedViews, &m_UnsynchronizedViews})
        for (NetworkView* view : *list)
            if (view->GetViewID() == id)
                return view;
    NetError("View ID %s not found during lookup. Strange behaviour may occur", id.ToString().c_str());
    return nullptr;
}

void NetworkManager::SetScope(NetworkView& view, int32_t initIndex, bool in)
{
    if (initIndex < 0)
        return;
    std::vector<bool>& scope = view.GetScope();
    const size_t index = static_cast<size_t>(initIndex);
    // Noted before the resize, because afterwards the log could no longer tell a new index from a
    // known one.
    const bool grown = index >= scope.size();
    if (grown)
        scope.resize(index + 1, false);
    scope[index] = in;
    NetLog(grown ? "New scope index %d is now %s scope for %s" : "Scope index %d is now %s scope for %s", initIndex,
           in ? "in" : "out of", view.GetViewID().ToString().c_str());
}

bool NetworkManager::IsInScope(NetworkView& view, int32_t initIndex)
{
    // A player without an index is out of scope, so SendState skips it before any bit is looked
    // up.
    if (initIndex < 0)
        return false;
    // An index beyond the bits is a player the view has not met yet: in scope.
    if (static_cast<size_t>(initIndex) >= view.GetScope().size())
        SetScope(view, initIndex, true);
    return view.GetScope()[static_cast<size_t>(initIndex)];
}

void NetworkManager::SetInitialStateSent(NetworkView& view, int32_t initIndex, bool sent)
{
    if (initIndex < 0)
        return;
    std::vector<bool>& bits = view.GetInitialStateSent();
    const size_t index = static_cast<size_t>(initIndex);
    if (index >= bits.size())
    {
        // A missing bit already reads as not sent, so clearing one beyond the end needs no
        // storage.
        if (!sent)
            return;
        bits.resize(index + 1, false);
    }
    else
        NetLog("Initial state being sent to index %d", initIndex);
    bits[index] = sent;
}

void NetworkManager::SendState(NetworkView& view, const SystemAddress& target, bool broadcast)
{
    // Works on a copy because packing can run script code that changes the player list, while the
    // two lists below hold pointers to its entries.
    const std::vector<ConnectedPlayer> players = m_Players;
    std::vector<const ConnectedPlayer*> updates, initials;
    const uint32_t groupBit = 1u << static_cast<uint32_t>(view.GetGroup() & 31);
    for (const ConnectedPlayer& player : players)
    {
        // The target changes its meaning with the flag: in a broadcast it is the one player left
        // out, otherwise the one player addressed.
        const bool addressed = broadcast ? player.address != target : player.address == target;
        // A client sends to its server whatever the group mask says; the mask decides on the other
        // peer types.
        const bool qualifies = addressed && ((player.sendGroups & groupBit) != 0 || m_PeerType == kClient);
        // IsInScope comes last because it can add a scope bit for a player it hasn't met, which
        // should happen just for players that qualify.
        if (!qualifies || !IsInScope(view, player.initIndex))
            continue;
        const std::vector<bool>& sent = view.GetInitialStateSent();
        if (player.initIndex >= 0 && static_cast<size_t>(player.initIndex) < sent.size() &&
            sent[static_cast<size_t>(player.initIndex)])
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            // Marked here so that the next round puts this player among the updates.
            SetInitialStateSent(view, player.initIndex, true);
        }
    }
    // A delta is the difference from the state before it, so a lost or reordered message would
    // spoil those that follow; it therefore goes reliable and ordered. A full state stands alone
    // and can be dropped.
    const bool delta = view.GetStateSynchronization() == NetworkView::kReliableDeltaCompressed;
    const PacketReliability reliability = delta ? RELIABLE_ORDERED : UNRELIABLE_SEQUENCED;
    const char* broadcastText = broadcast ? "on" : "off";
    // Updates go first because each pass may replace the view's last state. Run the other way
    // round, the updates would be compared with the state the initial pass had just stored and the
    // change would be lost.
    for (const bool initial : {false, true})
    {
        const std::vector<const ConnectedPlayer*>& list = initial ? initials : updates;
        if (list.empty())
            continue;
        // The header is written in the order ReceiveState reads it: time stamp, message
        // identifier, view ID. The proxy byte goes in front of all that.
        BitStream message;
        if (m_UseProxy && m_PeerType == kClient)
            message.Write<uint8_t>(NET_PROXY_CLIENT_TRAFFIC);
        message.Write<uint8_t>(ID_TIMESTAMP);
        message.Write<uint64_t>(GetKitTimeMs());
        message.Write<uint8_t>(initial ? NET_STATE_INITIAL : NET_STATE_UPDATE);
        WriteViewID(message, view.GetViewID());
        std::vector<uint8_t> newState;
        // The packer points into this vector while packing, so the new state is collected in a
        // separate one and stored after the pass.
        const std::vector<uint8_t>& last = view.GetLastState();
        // A first state is compared with an empty one, so every non-zero field goes.
        StatePacker packer(message, initial || last.empty() ? nullptr : last.data(), delta ? &newState : nullptr,
                           initial ? 0 : static_cast<int32_t>(last.size()), false);
        NetworkMessageInfo info;
        info.viewID = view.GetViewID();
        const PackResult result = PackObserved(view.GetObserved(), packer, info);
        if (result == PackResult::kUnsupported)
        {
            NetError("Network View synchronization of  %s is not supported. Pack the state manually from a script.",
                     view.GetObserved()->GetTypeRecord()->className);
            return;
        }
        // A view that observes nothing has nothing to send, which is no error on this side. After
        // a script failure the half-written message is dropped and nobody receives it.
        if (result == PackResult::kNoObserved || result == PackResult::kScriptFailed)
            return;
        // An unchanged delta update is skipped and the last state stays as it is. An initial state
        // goes out even when nothing was written, because its arrival is what lets the receiver
        // accept later deltas.
        if (!initial && delta && !packer.HasWritten())
            continue;
        for (const ConnectedPlayer* player : list)
        {
            if (player->relayed)
                NetTrace(initial ? "Sending initial state relay message through proxy, destination is %s"
                                 : "Sending state update relay message through proxy, destination is %s",
                         player->address.ToString().c_str());
            // The message is packed once and sent to every player in the list. Initial states go
            // reliable and ordered even for a view in unreliable mode.
            if (!SendToPlayer(message, *player, initial ? RELIABLE_ORDERED : reliability))
                NetError("%s", player->relayed
                                   ? (initial ? "Failed to send relayed initial update"
                                              : "Failed to send relayed state update")
                                   : (initial ? "Failed to send initial update" : "Failed to send state update"));
        }
        NetTrace(initial ? "Sending generic initial state update, broadcast %s, view ID '%s'\n"
                         : "Sending generic state update, broadcast %s, view ID '%s'\n",
                 broadcastText, view.GetViewID().ToString().c_str());
        // The state just sent is the baseline for the next delta. Without delta it is emptied, so
        // a later switch to delta mode starts without an outdated baseline.
        view.GetLastState() = delta ? newState : std::vector<uint8_t>();
    }
}

void NetworkManager::ReceiveState(const SystemAddress& sender)
{
    // The message is taken from the manager's scratch stream, which has to stand at the first
    // identifier when this is called.
    BitStream& stream = m_Scratch;
    uint8_t identifier = 0;
    double timestamp = -1.0;
    if (!stream.Read(identifier))
        return;
    // The time stamp is optional, and the real identifier follows it. 2500 ms become 2.5 s;
    // without a stamp the script sees -1.
    if (identifier == ID_TIMESTAMP)
    {
        uint64_t milliseconds = 0;
        if (!stream.Read(milliseconds) || !stream.Read(identifier))
            return;
        timestamp = static_cast<double>(milliseconds) / 1000.0;
    }
    NetworkViewID id;
    if (!ReadViewID(stream, id))
    {
        NetError("Malformed state update from %s", sender.ToString().c_str());
        return;
    }
    NetworkView* view = FindView(id);
    if (view == nullptr)
    {
        NetError("Received state update for view id' %s' but the NetworkView doesn't exist", id.ToString().c_str());
        return;
    }
    const ConnectedPlayer* player = FindPlayer(sender);
    // The sender has to be a listed player whose receive mask includes the view's group: group 3,
    // for instance, needs bit value 8.
    if (player == nullptr || (player->receiveGroups & (1u << static_cast<uint32_t>(view->GetGroup() & 31))) == 0)
    {
        NetLog("Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
               id.ToString().c_str(), view->GetGroup());
        return;
    }
    if (m_PeerType == kClient)
    {
        // The owner is the source of its object's state, so a client doesn't let a message
        // overwrite what it owns.
        if (view->GetOwnerAddress() == m_Peer->GetInternalID())
        {
            NetError("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // A client takes states from the server alone, either directly or through the proxy when
        // one is in use.
        if (!(sender == m_ServerAddress || (m_UseProxy && IsFromProxy(sender))))
        {
            NetError("State update was received from someone else than the server. Packet was ignored. Sender was %s",
                     sender.ToString().c_str());
            return;
        }
    }
    const bool delta = view->GetStateSynchronization() == NetworkView::kReliableDeltaCompressed;
    if (identifier == NET_STATE_INITIAL)
    {
        // The old baseline is dropped because the sender packs a first state against an empty one;
        // decoding it against leftovers would give wrong values.
        view->SetInitialStateReceived(true);
        view->GetLastState().clear();
    }
    else if (delta && !view->GetInitialStateReceived())
    {
        // Without the initial state there is no baseline to apply the changes to. Views in the
        // other modes pass, as their messages hold the full state.
        NetLog("Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
               id.ToString().c_str());
        return;
    }
    std::vector<uint8_t> newState;
    const std::vector<uint8_t>& last = view->GetLastState();
    // The last state is what unchanged fields are measured against, and the new one is collected
    // on the side, as in SendState.
    StatePacker packer(stream, last.empty() ? nullptr : last.data(), delta ? &newState : nullptr,
                       static_cast<int32_t>(last.size()), true);
    NetworkMessageInfo info;
    info.timestamp = timestamp;
    info.sender = player->playerID;
    info.viewID = id;
    const PackResult result = PackObserved(view->GetObserved(), packer, info);
    if (result == PackResult::kUnsupported)
    {
        NetError("Network View synchronization error. Received packet but the observed class is not supported as a "
                 "synchronization type");
        return;
    }
    // The bits ran out. Returning here keeps the previous last state, so the partial one doesn't
    // become the baseline.
    if (result == PackResult::kPacked && !packer.IsOk())
    {
        NetError("Malformed state update for view ID %s from %s", id.ToString().c_str(), sender.ToString().c_str());
        return;
    }
    if (result == PackResult::kNoObserved)
    {
        NetError("Receiving state for an object whose network view exists but the observed object no longer exists");
        return;
    }
    if (result == PackResult::kScriptFailed)
        return;
    // Stored after every check has passed. Sender and receiver have to keep the same last state,
    // or the next delta would be decoded against different values.
    view->GetLastState() = delta ? newState : std::vector<uint8_t>();
    NetTrace("Received state update for view ID %s\n", id.ToString().c_str());
}

void NetworkManager::SendStates()
{
    ++m_StateSendRounds;
    // Works on a copy of the list, since a script that packs its state may enable, disable or
    // switch views and so change the list during the walk.
    const std::vector<NetworkView*> views = m_SynchronizedViews;
    const SystemAddress own = m_Peer->GetInternalID();
    for (NetworkView* view : views)
    {
        // A cleared bit in the manager's mask holds back the views of that group in this round.
        if ((m_SendingGroups & (1u << static_cast<uint32_t>(view->GetGroup() & 31))) == 0)
            continue;
        // The server passes states on to everyone but the owner, while a client sends what it owns
        // to the server. For a view owned by client A, A sends to the server and the server sends
        // to B and C, not back to A.
        if (m_PeerType == kServer)
            SendState(*view, view->GetOwnerAddress(), true);
        else if (m_PeerType == kClient && view->GetOwnerAddress() == own)
            SendState(*view, m_ServerAddress, false);
    }
}
