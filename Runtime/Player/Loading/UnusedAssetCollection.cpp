// Mark and delete over every live object.
#include "Runtime/Player/Loading/UnusedAssetCollection.h"

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Threads/TickTimebase.h"
#include "Runtime/Objects/AssetBundles/AssetBundleManager.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/BatchDelete.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Core/Hashing/IntegerHash.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"

namespace
{
// A pass lists the live objects, marks its first roots among them and maps the entries still
// unmarked from instance ID to index. Marking then continues from managers, bundles, callbacks
// and, when included, the managed runtime; newly marked indices go on a stack, and each popped
// object is walked so that its references are marked in turn. References found by a walk end in
// MarkObjectReachable, which works on the pass's shared entries, map and stack. What stays
// unmarked is deleted, unless the number of live objects changed during marking. The phases must
// keep this order, since indices may not move once the map holds them.
enum : uint32_t
{
    // The low 29 bits hold the runtime type index and bits 29 to 31 the flags, so type index 7 on
    // a marked, persistent object reads 0x60000007.
    kTypeIndexMask = (1u << 29) - 1,
    kMarkedBit = 1u << 29,
    kPersistentBit = 1u << 30,
    kStayLoadedBit = 1u << 31,
    // Hide flag 32: don't unload the asset even when nothing refers to it.
    kHideFlagDontUnloadUnusedAsset = 32,
    kLastCollectedManagerSlot = 23,
};

const TransferInstructionFlags kCollectionTransferFlags = 0x2002000;

struct Entry
{
    Object* object;
    uint32_t info;
};

struct RootRegistration
{
    UnusedAssetRootCallback callback;
    void* userData;
};

dynamic_array<RootRegistration>& RootCallbacks()
{
    // Built on first use, so a registration made during static initialisation of another file
    // still finds a constructed list.
    static dynamic_array<RootRegistration> s_Callbacks(kMemManager);
    return s_Callbacks;
}

const ManagedReferenceCollection* s_ManagedReferences = nullptr;

double MillisecondsSince(uint64_t startTicks)
{
    // Nanoseconds to milliseconds with the fraction kept: 2,500,000 ns gives 2.5.
    return double(MachTicksToNanoseconds(GetMonotonicTicks() - startTicks)) / 1000000.0;
}
} // namespace

// The state of one pass. An entry's index is its identity here: both the map and the mark stack
// store indices, so after the mapping is built entries may be neither removed nor reordered.
struct UnusedAssetPass
{
    // Parentheses: braces would make the label the stack's first element.
    dynamic_array<Entry> entries = dynamic_array<Entry>(kMemTempAlloc);
    google::dense_hash_map<int32_t, uint32_t, JenkinsIntegerHasher> indexOfID;
    dynamic_array<uint32_t> markStack = dynamic_array<uint32_t>(kMemTempAlloc);

    // Roots are marked before the map exists; they are found by index.
    void Mark(uint32_t index)
    {
        Entry& entry = entries[index];
        // This test ends the walk on reference cycles: an entry is pushed at most once, however
        // many objects refer to it.
        if ((entry.info & kMarkedBit) != 0)
            return;
        entry.info |= kMarkedBit;
        // An object that skips reference tracking is kept alive itself but never walked, so
        // nothing is marked on its behalf.
        if (!entry.object->SkipReferenceTracking())
            markStack.push_back(index);
    }
};

void SetManagedReferenceCollection(const ManagedReferenceCollection* collection)
{
    s_ManagedReferences = collection;
}

void RegisterUnusedAssetRoots(UnusedAssetRootCallback callback, void* userData)
{
    RootCallbacks().push_back(RootRegistration{callback, userData});
}

// Callback and user data must both match. One matching registration is removed per call, so a pair
// registered twice needs two calls, and a pair that is not found changes nothing.
void UnregisterUnusedAssetRoots(UnusedAssetRootCallback callback, void* userData)
{
    dynamic_array<RootRegistration>& callbacks = RootCallbacks();
    for (size_t i = 0; i < callbacks.size(); ++i)
    {
        if (callbacks[i].callback == callback && callbacks[i].userData == userData)
        {
            callbacks.erase(callbacks.begin() + i);
            return;
        }
    }
}

void MarkObjectReachable(int32_t instanceID, UnusedAssetCollector& collector)
{
    if (instanceID == 0)
        return;
    UnusedAssetPass& pass = collector.GetPass();
    // A miss is normal: the ID may belong to an entry marked before the map was built, to a scene
    // object dropped from the entries, or to nothing loaded. The lookup loads no object, which
    // matters because a changed object count cancels the deletion.
    auto found = pass.indexOfID.find(instanceID);
    if (found != pass.indexOfID.end())
        pass.Mark(found->second);
}

int32_t UnusedAssetCollector::GenerateInstanceID(int32_t instanceID, TransferMetaFlags)
{
    MarkObjectReachable(instanceID, *this);
    // The ID goes back unchanged, so the remap transfer serves purely to enumerate references and
    // maps none of them to another object.
    return instanceID;
}

void UnusedAssetCollector::MarkObject(Object* object)
{
    if (object != nullptr)
        MarkObjectReachable(object->GetInstanceID(), *this);
}

void UnusedAssetCollector::MarkObjectReferenced(int32_t instanceID)
{
    MarkObjectReachable(instanceID, *this);
}

// Works in two steps: the registry is copied into entries first, then the entries are classified
// by index. Marking here uses indices directly, because the ID map is built afterwards from what
// this leaves unmarked.
static void FindLiveObjects(UnusedAssetPass& pass)
{
    InstanceIDMap* map = GetInstanceIDMap();
    map->ForEach(
        [](int32_t, Object* object, void* userData)
        {
            uint32_t info = object->GetRuntimeTypeIndex() & kTypeIndexMask;
            if (object->IsPersistent())
                info |= kPersistentBit;
            if ((object->GetHideFlags() & kHideFlagDontUnloadUnusedAsset) != 0)
                info |= kStayLoadedBit;
            static_cast<UnusedAssetPass*>(userData)->entries.push_back(Entry{object, info});
        },
        &pass);

    TransformAccess* access = GetTransformAccess();
    const ObjectTypeInfo* transformType = access != nullptr ? access->GetTransformType() : nullptr;
    const ObjectTypeInfo* behaviourType = FindTypeByName("MonoBehaviour");
    for (size_t i = 0; i < pass.entries.size();)
    {
        const Entry entry = pass.entries[i];
        const bool persistent = (entry.info & kPersistentBit) != 0;
        // Scene game objects and transforms leave the list altogether, so this pass can neither
        // delete nor walk them. Their persistent counterparts stay in as candidates.
        if (!persistent && (entry.object->IsDerivedFrom(GameObject::GetClassTypeRecord()) ||
                            (transformType != nullptr && entry.object->IsDerivedFrom(transformType))))
        {
            // The entry swapped in is examined at this index next: skipping it
            // would leave a scene component a candidate under its live owner.
            pass.entries[i] = pass.entries.back();
            // Removal moves only the last entry, into a slot not yet classified, so indices
            // already pushed on the mark stack, all below i, stay valid. When i is the last entry
            // it is simply dropped.
            pass.entries.pop_back();
            continue;
        }
        if (!persistent && entry.object->IsDerivedFrom(Orvix::Component::GetClassTypeRecord()))
        {
            // A non-persistent MonoBehaviour without a game object has no scene owner to keep it,
            // so it stays a candidate that some reference must reach. Other scene components are
            // roots.
            const bool detachedBehaviour = behaviourType != nullptr && entry.object->IsDerivedFrom(behaviourType) &&
                                           static_cast<Orvix::Component*>(entry.object)->GetGameObjectPtr() == nullptr;
            if (!detachedBehaviour)
                pass.Mark(uint32_t(i));
        }
        else if ((entry.info & kStayLoadedBit) != 0)
        {
            pass.Mark(uint32_t(i));
        }
        ++i;
    }
}

static void CreateObjectMapping(UnusedAssetPass& pass)
{
    // The dense map needs its empty key before any insertion, and neither -1 nor -2 can then be
    // used as a stored instance ID.
    pass.indexOfID.set_empty_key(-1);
    pass.indexOfID.set_deleted_key(-2);
    // Sized up front for twice the entries, 2000 for 1000 objects, so that the insertions below do
    // not rehash.
    pass.indexOfID.resize(pass.entries.size() * 2);
    for (size_t i = 0; i < pass.entries.size(); ++i)
    {
        if ((pass.entries[i].info & kMarkedBit) == 0)
            pass.indexOfID.insert(std::make_pair(pass.entries[i].object->GetInstanceID(), uint32_t(i)));
    }
}

// Script behaviours when managed references are included: the managed side
// decides what they keep alive.
static bool WalkBehaviourThroughManagedRuntime(Object& object, UnusedAssetCollector& collector,
                                               const ObjectTypeInfo* behaviourType)
{
    // A null type means that managed references are not included or the type was not found; the
    // caller then falls back to the ordinary reference walk.
    if (behaviourType == nullptr || !object.IsDerivedFrom(behaviourType))
        return false;
    // Only a persistent behaviour has a game object among the candidates; a scene behaviour's
    // owner was dropped from the entries.
    if (object.IsPersistent())
        static_cast<Orvix::Component&>(object).MarkGameObject(collector);
    s_ManagedReferences->addBehaviourRoots(object, collector);
    return true;
}

// Picks one way to enumerate references and returns, so the order of the tests matters: the
// managed walk comes first, then the game object and transform shortcuts, and the generic transfer
// takes whatever remains.
static void WalkObject(Object& object, UnusedAssetCollector& collector, const ObjectTypeInfo* managedBehaviourType)
{
    if (managedBehaviourType != nullptr && WalkBehaviourThroughManagedRuntime(object, collector, managedBehaviourType))
        return;
    if (object.IsDerivedFrom(GameObject::GetClassTypeRecord()))
    {
        static_cast<GameObject&>(object).MarkComponents(collector);
        return;
    }
    TransformAccess* access = GetTransformAccess();
    if (access != nullptr && access->GetTransformType() != nullptr && object.IsDerivedFrom(access->GetTransformType()))
    {
        Orvix::Component& transform = static_cast<Orvix::Component&>(object);
        if (object.IsPersistent())
            transform.MarkGameObject(collector);
        // Children and parent are both marked, so reaching one transform keeps its whole
        // hierarchy. From a child the parent is marked, and when the parent is popped its other
        // children follow.
        for (int32_t i = 0; i < access->GetChildCount(transform); ++i)
            collector.MarkObject(access->GetChild(transform, i));
        collector.MarkObject(access->GetParent(transform));
        return;
    }
    // The transfer shows each reference to the collector through GenerateInstanceID, which marks
    // the target.
    InstanceIDRemapTransfer transfer(&collector, false, kCollectionTransferFlags);
    object.TransferInstanceIDRemap(transfer);
}

static void MarkObjects(UnusedAssetPass& pass, UnusedAssetCollector& collector, const ManagedReferenceCollection* managed)
{
    // The bound is inclusive: slots 0 to 23, 24 in all. MarkObject ignores a null manager.
    for (int32_t slot = 0; slot <= int32_t(kLastCollectedManagerSlot); ++slot)
        collector.MarkObject(GetManagerPtrFromTable(slot));
    dynamic_array<int32_t> bundleRoots(kMemTempAlloc);
    CollectBundlePreloadRoots(bundleRoots);
    for (int32_t instanceID : bundleRoots)
        MarkObjectReachable(instanceID, collector);
    // The managed calculation has to be open before the callbacks and the walk, since the walk
    // adds behaviour roots to it.
    if (managed != nullptr)
        managed->begin(collector);
    // Copied: a callback may unregister itself.
    dynamic_array<RootRegistration> callbacks(RootCallbacks(), kMemTempAlloc);
    for (const RootRegistration& registration : callbacks)
        registration.callback(collector, registration.userData);
    if (managed != nullptr)
        managed->scanStatics(collector);

    const ObjectTypeInfo* managedBehaviourType = managed != nullptr ? FindTypeByName("MonoBehaviour") : nullptr;
    while (!pass.markStack.empty())
    {
        const uint32_t index = pass.markStack.back();
        // Popped before the walk, because the walk pushes newly marked entries on this same stack.
        // Using an explicit stack keeps long reference chains off the call stack.
        pass.markStack.pop_back();
        WalkObject(*pass.entries[index].object, collector, managedBehaviourType);
    }
    // Closed only once the stack is empty, as any behaviour popped above may still add roots.
    if (managed != nullptr)
        managed->end();
}

// Script behaviours about to go hear their managed disable and destroy messages first.
static void SendManagedDestroyMessages(const dynamic_array<int32_t>& unused, const ManagedReferenceCollection* managed)
{
    const ObjectTypeInfo* behaviourType = managed != nullptr ? FindTypeByName("MonoBehaviour") : nullptr;
    if (behaviourType == nullptr)
        return;
    dynamic_array<int32_t> behaviours(kMemTempAlloc);
    for (int32_t instanceID : unused)
    {
        Object* object = GetInstanceIDMap()->Find(instanceID);
        // Compares the exact type record, unlike the derived-type tests used while marking.
        if (object != nullptr && object->GetTypeRecord() == behaviourType)
            behaviours.push_back(instanceID);
    }
    // Looked up again: an earlier message may have destroyed one.
    for (int32_t instanceID : behaviours)
    {
        if (Object* behaviour = GetInstanceIDMap()->Find(instanceID))
            managed->disableAndDestroy(*behaviour);
    }
}

void GarbageCollectSharedAssets(bool includeManagedReferences)
{
    // Stays null when the flag is off or no collection is installed, and both cases then run the
    // same purely native pass.
    const ManagedReferenceCollection* managed = includeManagedReferences ? s_ManagedReferences : nullptr;
    InstanceIDMap* map = GetInstanceIDMap();
    if (map == nullptr)
        return;
    const uint64_t start = GetMonotonicTicks();
    // Used to reserve the entries, to detect loads during marking and to report the number
    // unloaded.
    const size_t countAtStart = map->Size();

    UnusedAssetPass pass;
    pass.entries.reserve(countAtStart);
    uint64_t phaseStart = GetMonotonicTicks();
    FindLiveObjects(pass);
    const double findTime = MillisecondsSince(phaseStart);

    phaseStart = GetMonotonicTicks();
    CreateObjectMapping(pass);
    const double mappingTime = MillisecondsSince(phaseStart);

    phaseStart = GetMonotonicTicks();
    // The collector keeps a reference to the pass, which must therefore outlive it.
    UnusedAssetCollector collector(pass);
    MarkObjects(pass, collector, managed);
    const double markTime = MillisecondsSince(phaseStart);

    phaseStart = GetMonotonicTicks();
    if (map->Size() != countAtStart)
    {
        // Entries may point at objects the loads replaced or freed: deleting
        // from them could free live objects. The next pass starts afresh.
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
                    "crashes.");
    }
    else
    {
        // IDs are gathered before any message is sent, because a message may destroy objects and
        // leave the entries' pointers dangling.
        dynamic_array<int32_t> unused(kMemTempAlloc);
        for (const Entry& entry : pass.entries)
        {
            if ((entry.info & kMarkedBit) == 0)
                unused.push_back(entry.object->GetInstanceID());
        }
        SendManagedDestroyMessages(unused, managed);
        BatchDeleteObjectsByInstanceID(unused.data(), unused.size());
    }
    // Covers collecting the unused IDs and the managed messages as well as the batch deletion.
    const double deleteTime = MillisecondsSince(phaseStart);

    const size_t countNow = map->Size();
    // The figure is a difference of counts, so going from 5000 to 4200 objects reports 800,
    // including objects destroyed by the managed messages.
    PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                 int(countAtStart) - int(countNow), int(countNow));
    PrintConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: "
                 "%f ms)\n\n",
                 MillisecondsSince(start), findTime, mappingTime, markTime, deleteTime);
}
