// "__RPCNetworkInstantiate": a networked object made on every peer from a listed prefab. The
// parameters name the prefab's asset, the part of it to clone, where to place it and the view IDs
// its views take; each script of the clone hears of it through OnNetworkInstantiate.
#include <vector>

#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/NetworkView.h"
#include "Modules/Web/Networking/StatePacker.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

using namespace NetKit;

namespace
{
// Creates a copy of a listed prefab on request of another peer and gives its network views the IDs
// chosen by the sender. RPCNetworkInstantiate, called by the kit, checks the sender's group, hands
// the parameters to InstantiateFromParameters and then relays the same bits.
// InstantiateFromParameters reads and checks the whole message before it clones anything. The
// views get their IDs before the clone awakes, and the scripts are notified last.
const uint8_t kWholeGameObject = 255;

// The game object and its descendants, depth first: a game object, then its children in order.
void CollectHierarchy(GameObject& gameObject, std::vector<GameObject*>& out)
{
    // View IDs are matched to views by position, so this order is part of the protocol. A root A
    // with children B and D, where B has a child C, gives A, B, C, D.
    out.push_back(&gameObject);
    Orvix::Component* transform = gameObject.GetTransformComponent();
    if (transform == nullptr)
        return;
    Transform& parent = static_cast<Transform&>(*transform);
    for (uint32_t i = 0; i < parent.GetChildrenCount(); ++i)
        if (GameObject* child = parent.GetChild(i).GetGameObjectPtr())
            CollectHierarchy(*child, out);
}

// Components of a kind over the hierarchy, each game object's in order.
template <class T> std::vector<T*> ComponentsInHierarchy(const std::vector<GameObject*>& hierarchy)
{
    std::vector<T*> result;
    for (GameObject* gameObject : hierarchy)
        for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
            if (Orvix::Component* component = gameObject->GetComponentAt(i); component->Is<T>())
                result.push_back(static_cast<T*>(component));
    return result;
}
} // namespace

void NetworkManager::RPCNetworkInstantiate(RPCParameters* parameters)
{
    // The kit calls a plain static function; PreparePeer stored the manager as the peer's user
    // data so that it can be found here.
    NetworkManager* manager = static_cast<NetworkManager*>(parameters->recipient->GetUserData());
    if (manager == nullptr)
        return;
    // The length is given in bits and rounded up to whole bytes: 13 bits become (13 + 7) / 8 = 2
    // bytes.
    BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    uint32_t group = 0;
    if (!stream.Read(group))
    {
        manager->NetError("Malformed Network.Instantiate from %s", parameters->sender.ToString().c_str());
        return;
    }
    const ConnectedPlayer* player = manager->FindPlayer(parameters->sender);
    // The range test has to precede the shift, since shifting a 32-bit value by 32 or more is
    // undefined. Group 3 tests the bit with value 8. A sender without a player record is turned
    // away here too, and nothing is relayed for it.
    if (player == nullptr || group >= 32 || (player->receiveGroups & (1u << group)) == 0)
    {
        manager->NetLog("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // A second stream from the start, because InstantiateFromParameters reads the group again as
    // its first value.
    BitStream instantiation(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    manager->InstantiateFromParameters(instantiation, parameters->sender, parameters->remoteTimestamp);
    BitStream exact;
    // Copies the exact number of bits, so the padding from the rounding above is not relayed as
    // data.
    exact.WriteBits(parameters->input, parameters->numberOfBitsOfData, false);
    const uint64_t timestamp = parameters->remoteTimestamp;
    // Runs whatever InstantiateFromParameters returned, so a prefab this peer lacks is still
    // passed on. A timestamp of 0 means there is none and becomes a null pointer.
    manager->RelayRPC("__RPCNetworkInstantiate", 6, NetworkViewID(), static_cast<int32_t>(group),
                      timestamp != 0 ? &timestamp : nullptr, parameters->sender, exact);
}

// Returns false when nothing was cloned: the message is malformed, the asset is not listed or
// gives no prefab, or the component index is out of range. Once a clone exists the result is true,
// even if the number of IDs did not match or a script was missing.
bool NetworkManager::InstantiateFromParameters(BitStream& stream, const SystemAddress& sender, uint64_t timestampMs)
{
    // The packer is reading, so each Serialize call fills its argument, and the order of the calls
    // is the message format.
    StatePacker packer(stream, nullptr, nullptr, 0, true);
    int32_t group = 0;
    int32_t guid[4] = {0, 0, 0, 0};
    uint8_t componentIndex = kWholeGameObject;
    Vector3f position;
    Quaternionf rotation;
    int32_t viewIDCount = 0;
    packer.Serialize(group);
    for (int32_t& part : guid)
        packer.Serialize(part);
    packer.Serialize(componentIndex);
    packer.Serialize(position, 0.0f);
    packer.Serialize(rotation, 0.0f);
    packer.Serialize(viewIDCount);
    // Each view ID takes at least 16 bits: a count the message cannot hold is refused unread.
    if (!packer.IsOk() || viewIDCount < 0 ||
        static_cast<uint64_t>(viewIDCount) * 16u > static_cast<uint64_t>(stream.GetNumberOfUnreadBits()))
    {
        // With 150 bits left, a count of 10 ends here because it needs at least 160. The product
        // is formed in 64 bits, so a huge count cannot wrap round to a small one.
        NetError("Malformed Network.Instantiate from %s", sender.ToString().c_str());
        return false;
    }
    // On the stack up to 166 IDs, from the temporary allocator beyond.
    const size_t idCount = static_cast<size_t>(viewIDCount);
    ENGINE_ALLOC_TEMP(viewIDs, NetworkViewID, idCount);
    for (size_t i = 0; i < idCount; ++i)
    {
        viewIDs[i] = NetworkViewID();
        packer.Serialize(viewIDs[i]);
    }
    // Checked again because 16 bits is only the minimum for an ID; longer ones can exhaust the
    // message within the loop.
    if (!packer.IsOk())
    {
        NetError("Malformed Network.Instantiate from %s", sender.ToString().c_str());
        return false;
    }

    const GUID asset(static_cast<uint32_t>(guid[0]), static_cast<uint32_t>(guid[1]), static_cast<uint32_t>(guid[2]),
                     static_cast<uint32_t>(guid[3]));
    std::map<GUID, PPtr<GameObject>>::const_iterator found = m_AssetToPrefab.find(asset);
    if (found == m_AssetToPrefab.end())
    {
        NetError("Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                 "project");
        return false;
    }
    GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        NetError("Network.Instantiate sent component but found asset is not a prefab.");
        return false;
    }
    Object* original = prefab;
    // The value 255 asks for the whole game object, which leaves 0 to 254 as component indices.
    if (componentIndex != kWholeGameObject)
    {
        if (componentIndex >= prefab->GetComponentCount())
        {
            NetError("Network.Instantiate component index is out of bounds.");
            return false;
        }
        original = prefab->GetComponentAt(componentIndex);
    }

    TempRemapTable table;
    Object* clone = CloneAndRename(original, table);
    // When a component was cloned, the walk below starts from the game object that owns the copy.
    GameObject* cloneObject = clone->Is<GameObject>() ? static_cast<GameObject*>(clone)
                                                      : static_cast<Orvix::Component*>(clone)->GetGameObjectPtr();
    std::vector<GameObject*> hierarchy;
    if (cloneObject != nullptr)
        CollectHierarchy(*cloneObject, hierarchy);
    const std::vector<NetworkView*> views = ComponentsInHierarchy<NetworkView>(hierarchy);
    // A mismatch is logged but does not stop the work: with three views and two IDs, the first two
    // views get theirs and the third is given none.
    if (views.size() != idCount)
        NetError("Network.Instantiate received non-matching number of view id's as contained in prefab");
    for (size_t i = 0; i < views.size(); ++i)
    {
        // Done before AwakeAndPlaceClone, so that a script's Awake already finds its view with a
        // manager and an ID.
        views[i]->SetNetworkManager(this);
        if (i < idCount)
            views[i]->SetViewID(viewIDs[i]);
    }
    // Awake may destroy the clone, and the pointer would then dangle. Looking the object up again
    // by its ID gives null in that case.
    const int32_t cloneID = cloneObject != nullptr ? cloneObject->GetInstanceID() : 0;
    AwakeAndPlaceClone(clone, table, position, rotation);

    // The scripts' Awake may have changed the hierarchy: it is walked again.
    hierarchy.clear();
    if (GameObject* awake = PPtr<GameObject>(cloneID))
        CollectHierarchy(*awake, hierarchy);
    // Each by its instance ID: a script told earlier may destroy the others.
    std::vector<int32_t> behaviours;
    for (MonoBehaviour* behaviour : ComponentsInHierarchy<MonoBehaviour>(hierarchy))
        behaviours.push_back(behaviour->GetInstanceID());
    for (int32_t instanceID : behaviours)
    {
        MonoBehaviour* behaviour = PPtr<MonoBehaviour>(instanceID);
        if (behaviour == nullptr)
            continue;
        // One missing script is reported and skipped; the remaining behaviours are still notified.
        if (behaviour->GetInstance() == nullptr)
        {
            NetError("Network instantiated object, %s, has a missing script component attached",
                     behaviour->GetGameObjectPtr() != nullptr ? behaviour->GetGameObjectPtr()->GetName() : "");
            continue;
        }
        if (ScriptingMethodPtr method = behaviour->GetMethod(kSlotNetworkInstantiate))
        {
            // The RPC's parameters have been used up above, so the handler is invoked with an
            // empty stream; the sender and the timestamp are passed beside it.
            BitStream empty;
            InvokeRPCMethod(*behaviour, method, empty, sender, NetworkViewID(), timestampMs);
        }
    }
    return true;
}
