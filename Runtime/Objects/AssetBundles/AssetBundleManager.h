#pragma once
// The process-wide registry of loaded asset bundles. Scene loading asks it for
// the archive path of a scene stored in a bundle, the preload of a scene for the
// objects that must come along from bundles, and the unused-asset collection
// for the objects bundles keep alive. Queries take the read lock; registering
// and removing bundles take the write lock.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/AssetBundles/AssetBundleObjectQueries.h"
#include "Runtime/Core/Threads/ReadWriteLock.h"

class AssetBundle;

class AssetBundleManager
{
public:
    AssetBundleManager();
    ~AssetBundleManager();

    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    // False (nothing changes) for null or when a bundle of that name is registered.
    // The bundle must stay alive and unchanged until it is removed.
    bool AddAssetBundle(AssetBundle* bundle);
    void RemoveAssetBundle(AssetBundle* bundle);

    // True and both paths filled when a loaded bundle with a mounted, non-empty
    // archive holds the scene (a path, or a bare name); else the outputs stay.
    bool GetSceneArchivePath(const core::string& scene, core::string& outScenePath, core::string& outArchivePath);
    // Appends, in ascending order, the IDs that bundles keep alive.
    void CollectBundlePreloadRoots(dynamic_array<int32_t>& out);
    // Replaces ids by their closure over the preload tables of the start bundle
    // and the named bundles (and, transitively, theirs), without the objects
    // already loaded, ordered for loading: scripts first, then by file and
    // local ID. With scriptsOnly, only scripts are kept. Pass lockHeld when
    // the caller holds the read lock.
    void CollectBundleDependencies(AssetBundle* startBundle, const core::string* dependencyNames,
                                   size_t dependencyCount, dynamic_array<int32_t>& ids, bool scriptsOnly,
                                   bool lockHeld);

    // Callers hold the read lock.
    AssetBundle* FindBundleByName(const char* name) const;
    AssetBundle* FindSceneInLoadedBundles(const core::string& scene, core::string& outScenePath) const;

    ReadWriteLock& GetLock() { return m_Lock; }
    // Null goes back to the object registry's answers.
    void SetObjectQueries(AssetBundleObjectQueries* queries);

    size_t GetBundleCount() const;

private:
    struct Tables;
    struct WorkItem;

    bool IsRegistered(const AssetBundle* bundle) const;
    // The bundle (the work item's, else one named in its dependency names)
    // whose preload table lists the ID; its range goes to found.
    AssetBundle* FindBundleContainingObject(const WorkItem& item, const core::string* callerNames,
                                            size_t callerNameCount, dynamic_array<int32_t>& found, bool lockHeld);
    void SortObjectsByFileLocation(dynamic_array<int32_t>& ids, bool scriptsOnly);

    Tables* m_Tables;
    ReadWriteLock m_Lock;
    RegistryObjectQueries m_RegistryQueries;
    AssetBundleObjectQueries* m_ObjectQueries;
};

// The registry of the process, created by the runtime-initialize list (order
// 1); null before that and after shutdown.
AssetBundleManager* GetAssetBundleManager();

// The global registry's queries; without a registry they find nothing (and the
// dependencies are only sorted and ordered).
bool GetSceneArchivePath(const core::string& scene, core::string& outScenePath, core::string& outArchivePath);
void CollectBundlePreloadRoots(dynamic_array<int32_t>& out);
void CollectBundleDependencies(AssetBundle* startBundle, const core::string* dependencyNames, size_t dependencyCount,
                               dynamic_array<int32_t>& ids, bool scriptsOnly, bool lockHeld);
