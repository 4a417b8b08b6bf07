#pragma once
// The unused-asset collection: marks everything reachable from the scenes, the
// global managers, objects flagged to stay loaded and the registered roots, and
// deletes the rest in deletion batches. Main thread only, one pass at a time.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Serialize/Transfer/GenerateIDFunctor.h"

struct UnusedAssetPass;

// The functor reference walks are given: every reference it is shown is marked.
class UnusedAssetCollector : public GenerateIDFunctor, public ObjectMarker
{
public:
    explicit UnusedAssetCollector(UnusedAssetPass& pass) : m_Pass(pass) {}
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override;
    void MarkObject(Object* object) override;
    void MarkObjectReferenced(int32_t instanceID) override;

    UnusedAssetPass& GetPass() { return m_Pass; }

private:
    UnusedAssetPass& m_Pass;
};

// 0, an ID without a candidate and an entry already marked are ignored.
void MarkObjectReachable(int32_t instanceID, UnusedAssetCollector& collector);

// Run once per pass with the collector: scenes' managers, held asset references.
typedef void (*UnusedAssetRootCallback)(UnusedAssetCollector& collector, void* userData);
void RegisterUnusedAssetRoots(UnusedAssetRootCallback callback, void* userData);
void UnregisterUnusedAssetRoots(UnusedAssetRootCallback callback, void* userData);

// What the collection asks of the managed runtime when managed references are
// included; the scripting layer installs it. Without it the flag adds nothing.
struct ManagedReferenceCollection
{
    // Starts the liveness calculation over managed engine objects; every live
    // one it finds is reported with MarkObjectReachable on the collector.
    void (*begin)(UnusedAssetCollector& collector);
    // A script behaviour reached by the walk: marks its script and makes its
    // managed instance and coroutines roots of the calculation.
    void (*addBehaviourRoots)(Object& behaviour, UnusedAssetCollector& collector);
    // After the registered roots: the managed static fields.
    void (*scanStatics)(UnusedAssetCollector& collector);
    void (*end)();
    // A script behaviour about to be deleted: its managed disable and destroy messages.
    void (*disableAndDestroy)(Object& behaviour);
};
// Null removes it. The structure must outlive its installation.
void SetManagedReferenceCollection(const ManagedReferenceCollection* collection);

// One pass: marks from every root, then deletes what is left unmarked.
void GarbageCollectSharedAssets(bool includeManagedReferences);
