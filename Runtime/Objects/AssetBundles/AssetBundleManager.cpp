// The bundle registry's tables (sparsehash dense tables under the Manager
// label), the scene lookups and the preload dependency closure.
#include "Runtime/Objects/AssetBundles/AssetBundleManager.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <xxhash.h>

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Strings/StringCompare.h"
#include "Runtime/Objects/AssetBundles/ArchivePaths.h"
#include "Runtime/Objects/AssetBundles/AssetBundle.h"
#include "Runtime/Core/Containers/DenseHashTable.h"

namespace
{
// Keeps the registered bundles in four tables, for lookups by name, pointer, scene path and scene
// name, and expands object IDs to what the bundles' preload tables bring along. Adding or removing
// a bundle changes the tables together under the write lock, while the find methods by name and
// scene take no lock and rely on their caller's. The dependency walk takes the read lock for one
// object at a time unless told that it is held, so bundles may come and go between steps. The free
// functions at the end forward to the one manager and also cope with there being none.
struct PathKeyHasher
{
    size_t operator()(const core::string& key) const { return XXH32(key.c_str(), key.size(), 0x8f37154bu); }
};

// Characters no file name may hold, so no real key equals it.
const char kDeletedPathKey[] = "/\\?%*:|\"<>";

typedef google::dense_hash_map<core::string, AssetBundle*, PathKeyHasher, std::equal_to<core::string>,
                               stl_allocator<std::pair<const core::string, AssetBundle*>, kMemManager>>
    PathToBundleMap;
typedef google::dense_hash_set<AssetBundle*, std::hash<AssetBundle*>, std::equal_to<AssetBundle*>,
                               stl_allocator<AssetBundle*, kMemManager>>
    BundleSet;

// name points into the bundle's own name, so a bundle must be removed from the table before it is
// destroyed.
struct NamedBundle
{
    const char* name;
    AssetBundle* bundle;
};

bool NameLess(const NamedBundle& a, const NamedBundle& b)
{
    return strcmp(a.name, b.name) < 0;
}

typedef std::set<int32_t, std::less<int32_t>, stl_allocator<int32_t, kMemTempAlloc>> TempIDSet;

void InsertPath(PathToBundleMap& map, const core::string& key, AssetBundle* bundle)
{
    // insert leaves an existing key as it is, which keeps a scene with the bundle that was added
    // first.
    map.insert(PathToBundleMap::value_type(key, bundle));
}

void ErasePath(PathToBundleMap& map, const core::string& key, const AssetBundle* bundle)
{
    PathToBundleMap::iterator it = map.find(key);
    // The path may belong to another bundle that holds the same scene; that entry must stay.
    if (it != map.end() && it->second == bundle)
        map.erase(it);
}
} // namespace

struct AssetBundleManager::Tables
{
    // A dense table needs its empty key before the first insert and its deleted key before the
    // first erase; neither may serve as a real key.
    Tables() : bundlesByName(kMemManager)
    {
        bundleSet.set_empty_key(nullptr);
        bundleSet.set_deleted_key(reinterpret_cast<AssetBundle*>(~uintptr_t(0)));
        scenePaths.set_empty_key(core::string());
        scenePaths.set_deleted_key(core::string(kDeletedPathKey));
        sceneNames.set_empty_key(core::string());
        sceneNames.set_deleted_key(core::string(kDeletedPathKey));
    }

    dynamic_array<NamedBundle> bundlesByName; // sorted by strcmp of the name
    BundleSet bundleSet;
    PathToBundleMap scenePaths;
    // Keyed by the lower-case scene name: "Assets/Levels/Forest.orvix" is found under "forest".
    PathToBundleMap sceneNames;
};

// One object still to be looked up: the bundle to search first and where its
// dependency names come from (the caller's, or the found bundle's own).
struct AssetBundleManager::WorkItem
{
    int32_t instanceID;
    AssetBundle* bundle;
    bool callerNames;
};

AssetBundleManager::AssetBundleManager() : m_Tables(EngineNew<Tables>(kMemManager)), m_ObjectQueries(&m_RegistryQueries)
{
}

AssetBundleManager::~AssetBundleManager()
{
    EngineDelete(m_Tables, kMemManager);
}

void AssetBundleManager::SetObjectQueries(AssetBundleObjectQueries* queries)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    // Null brings back m_RegistryQueries, so the pointer is never null. The manager does not
    // delete the object, which must stay alive while it is set.
    m_ObjectQueries = queries != nullptr ? queries : &m_RegistryQueries;
}

size_t AssetBundleManager::GetBundleCount() const
{
    return m_Tables->bundleSet.size();
}

bool AssetBundleManager::IsRegistered(const AssetBundle* bundle) const
{
    // Only the pointer value is compared, so a bundle that has since been destroyed can be asked
    // about. Null is the set's empty key and must not be looked up.
    return bundle != nullptr && m_Tables->bundleSet.count(const_cast<AssetBundle*>(bundle)) != 0;
}

bool AssetBundleManager::AddAssetBundle(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return false;
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    // Names must be unique because dependencies are looked up by name; a taken name or a repeated
    // bundle changes nothing.
    if (IsRegistered(bundle) || FindBundleByName(bundle->GetName().c_str()) != nullptr)
        return false;

    const NamedBundle entry = {bundle->GetName().c_str(), bundle};
    dynamic_array<NamedBundle>& byName = m_Tables->bundlesByName;
    // The insert position keeps the array sorted, which the binary search in FindBundleByName
    // relies on.
    NamedBundle* position = std::lower_bound(byName.begin(), byName.end(), entry, NameLess);
    byName.insert(position, entry);
    m_Tables->bundleSet.insert(bundle);
    // A scene that two bundles hold stays with the first.
    for (const core::string& path : bundle->GetScenePaths())
    {
        InsertPath(m_Tables->scenePaths, path, bundle);
        InsertPath(m_Tables->sceneNames, ToLowerCopy(GetSceneNameFromPath(path)), bundle);
    }
    return true;
}

void AssetBundleManager::RemoveAssetBundle(AssetBundle* bundle)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    if (!IsRegistered(bundle))
        return;
    // The keys are derived again from the scene paths, so these must be the same as when the
    // bundle was added, or entries pointing to it would stay behind.
    for (const core::string& path : bundle->GetScenePaths())
    {
        ErasePath(m_Tables->scenePaths, path, bundle);
        ErasePath(m_Tables->sceneNames, ToLowerCopy(GetSceneNameFromPath(path)), bundle);
    }
    m_Tables->bundleSet.erase(bundle);
    dynamic_array<NamedBundle>& byName = m_Tables->bundlesByName;
    for (NamedBundle* it = byName.begin(); it != byName.end(); ++it)
    {
        if (it->bundle == bundle)
        {
            byName.erase(it);
            break;
        }
    }
}

AssetBundle* AssetBundleManager::FindBundleByName(const char* name) const
{
    const dynamic_array<NamedBundle>& byName = m_Tables->bundlesByName;
    const NamedBundle key = {name, nullptr};
    // lower_bound gives the first name that is not less, which need not be equal: "b" among "a"
    // and "c" lands on "c", and the strcmp below turns that into null.
    const NamedBundle* it = std::lower_bound(byName.begin(), byName.end(), key, NameLess);
    return it != byName.end() && strcmp(it->name, name) == 0 ? it->bundle : nullptr;
}

AssetBundle* AssetBundleManager::FindSceneInLoadedBundles(const core::string& scene, core::string& outScenePath) const
{
    if (scene.find('/') == core::string::npos)
    {
        // Names are matched without regard to case, so they are keyed in lower case.
        PathToBundleMap::const_iterator it = m_Tables->sceneNames.find(ToLowerCopy(scene));
        if (it == m_Tables->sceneNames.end())
            return nullptr;
        // The name table knows only the bundle, so the full path is found by going through its
        // scenes; of two with the same name the first wins.
        for (const core::string& path : it->second->GetScenePaths())
        {
            const core::string name = GetSceneNameFromPath(path);
            if (name.size() == scene.size() && CompareCaseInsensitiveN(name.c_str(), scene.c_str(), name.size()) == 0)
            {
                outScenePath = path;
                break;
            }
        }
        return it->second;
    }

    static const char kExtension[] = ".orvix";
    const bool isFullPath = StartsWithPathCaseInsensitive(scene, core::string("Assets/")) &&
                            EndsWith(scene.c_str(), scene.size(), kExtension, sizeof(kExtension) - 1);
    // The path lookup is exact in case. "Levels/Forest" is completed to
    // "Assets/Levels/Forest.orvix" first.
    const core::string key = isFullPath ? scene : MakeBundleScenePathKey(scene);
    PathToBundleMap::const_iterator it = m_Tables->scenePaths.find(key);
    if (it == m_Tables->scenePaths.end())
        return nullptr;
    outScenePath = it->first;
    return it->second;
}

bool AssetBundleManager::GetSceneArchivePath(const core::string& scene, core::string& outScenePath,
                                             core::string& outArchivePath)
{
    // Works on a copy so that outScenePath changes only on success.
    core::string scenePath(outScenePath);
    core::string firstEntry;
    bool found = false;
    {
        ReadWriteLock::AutoReadLock lock(m_Lock);
        AssetBundle* bundle = FindSceneInLoadedBundles(scene, scenePath);
        const AssetBundleArchive* archive = bundle != nullptr ? bundle->GetArchive() : nullptr;
        if (archive != nullptr && archive->IsMounted() && archive->GetEntryCount() > 0)
        {
            firstEntry = archive->GetEntryName(0);
            found = true;
        }
    }
    if (!found)
        return false;

    // With the first entry "CAB-12" and the scene "Assets/Levels/Forest.orvix", the root is
    // "archive:/CAB-12/" and the file "BuildPlayer-Forest".
    core::string root("archive:/");
    root.append(GetBundleArchivePrefix(firstEntry));
    core::string file("BuildPlayer-");
    file.append(GetSceneNameFromPath(scene));
    outArchivePath = PathJoin(root, file);
    outScenePath = scenePath;
    return true;
}

void AssetBundleManager::CollectBundlePreloadRoots(dynamic_array<int32_t>& out)
{
    if (m_Tables->bundleSet.empty())
        return;
    // An object that several bundles keep alive is reported once, and the IDs are appended in
    // ascending order after what out already holds.
    TempIDSet roots;
    {
        ReadWriteLock::AutoReadLock lock(m_Lock);
        for (AssetBundle* bundle : m_Tables->bundleSet)
        {
            if (!bundle->KeepsObjectsAlive())
                continue;
            roots.insert(bundle->GetKeptAliveAssets().begin(), bundle->GetKeptAliveAssets().end());
            roots.insert(bundle->GetKeptAliveObjects().begin(), bundle->GetKeptAliveObjects().end());
        }
    }
    for (int32_t id : roots)
        out.push_back(id);
}

// Searches one bundle and then the dependency names for a preload entry of the object. found gets
// a copy of the entry's IDs and is left untouched when the result is null.
AssetBundle* AssetBundleManager::FindBundleContainingObject(const WorkItem& item, const core::string* callerNames,
                                                            size_t callerNameCount, dynamic_array<int32_t>& found,
                                                            bool lockHeld)
{
    // Taken by hand because it is conditional; there must be no return between here and
    // ReadUnlock.
    if (!lockHeld)
        m_Lock.ReadLock();
    AssetBundle* result = nullptr;
    // A bundle found earlier may have been removed while the lock was free:
    // only the caller's start bundle is used without being registered.
    AssetBundle* first = item.callerNames || IsRegistered(item.bundle) ? item.bundle : nullptr;
    const core::string* names = callerNames;
    size_t nameCount = callerNameCount;
    if (!item.callerNames)
    {
        names = first != nullptr ? first->GetDependencyNames().data() : nullptr;
        nameCount = first != nullptr ? first->GetDependencyNames().size() : 0;
    }
    // Index 0 is the first bundle and the names start at 1, hence <=: two names give up to three
    // rounds.
    for (size_t i = 0; result == nullptr && i <= nameCount; ++i)
    {
        AssetBundle* candidate = i == 0 ? first : FindBundleByName(names[i - 1].c_str());
        const int32_t* range = nullptr;
        size_t count = 0;
        if (candidate != nullptr && candidate->FindPreloadRange(item.instanceID, range, count))
        {
            // Copied, as the range points into the bundle's table, which may be gone once the lock
            // is released.
            found.assign(range, range + count);
            result = candidate;
        }
    }
    if (!lockHeld)
        m_Lock.ReadUnlock();
    return result;
}

// Walks the preload entries with a work stack instead of recursion. With ids {10}, an entry of 10
// that lists 11 and 12, and only 11 loaded, the result holds 10, 11 and 12, but 11 is not searched
// further.
void AssetBundleManager::CollectBundleDependencies(AssetBundle* startBundle, const core::string* dependencyNames,
                                                   size_t dependencyCount, dynamic_array<int32_t>& ids,
                                                   bool scriptsOnly, bool lockHeld)
{
    TempIDSet visited;
    dynamic_array<WorkItem> work(kMemTempAlloc);
    dynamic_array<int32_t> found(kMemTempAlloc);

    AssetBundleObjectQueries& queries = *m_ObjectQueries;
    auto visit = [&](const int32_t* first, size_t count, AssetBundle* bundle, bool callerNames)
    {
        for (size_t i = 0; i < count; ++i)
        {
            // The insert comes first so that a loaded object still ends up in the result; it is
            // just not expanded. An ID enters the work list at most once, so cycles end.
            if (visited.insert(first[i]).second && !queries.IsObjectLoaded(first[i]))
                work.push_back(WorkItem{first[i], bundle, callerNames});
        }
    };

    visit(ids.data(), ids.size(), startBundle, true);
    while (!work.empty())
    {
        const WorkItem item = work.back();
        work.pop_back();
        AssetBundle* bundle = FindBundleContainingObject(item, dependencyNames, dependencyCount, found, lockHeld);
        if (bundle != nullptr)
            visit(found.data(), found.size(), bundle, false);
        found.clear();
    }

    // The set gives each ID once in ascending order, starting IDs included.
    ids.clear();
    for (int32_t id : visited)
        ids.push_back(id);
    // Scripts are filtered only now, so those reached through other objects are still found.
    SortObjectsByFileLocation(ids, scriptsOnly);
}

namespace
{
struct LocatedObject
{
    int32_t instanceID;
    bool known;
    ObjectFileLocation location;
};

// Scripts first, then by file and local ID; objects without a known location
// after those, by ID.
bool LoadOrderLess(const LocatedObject& a, const LocatedObject& b)
{
    if (a.known != b.known)
        return a.known;
    if (!a.known)
        return a.instanceID < b.instanceID;
    if (a.location.isScript != b.location.isScript)
        return a.location.isScript;
    if (a.location.fileIndex != b.location.fileIndex)
        return a.location.fileIndex < b.location.fileIndex;
    return a.location.localID < b.location.localID;
}

void SortByFileLocation(AssetBundleObjectQueries& queries, dynamic_array<int32_t>& ids, bool scriptsOnly)
{
    dynamic_array<LocatedObject> located(kMemTempAlloc);
    located.reserve(ids.size());
    for (int32_t id : ids)
    {
        LocatedObject object = {id, false, {false, 0, 0}};
        object.known = queries.GetObjectFileLocation(id, object.location);
        // An object without a known location cannot be told to be a script, so scriptsOnly drops
        // it too.
        if (scriptsOnly && !(object.known && object.location.isScript))
            continue;
        located.push_back(object);
    }
    std::stable_sort(located.begin(), located.end(), LoadOrderLess);
    ids.clear();
    for (const LocatedObject& object : located)
        ids.push_back(object.instanceID);
}
} // namespace

void AssetBundleManager::SortObjectsByFileLocation(dynamic_array<int32_t>& ids, bool scriptsOnly)
{
    SortByFileLocation(*m_ObjectQueries, ids, scriptsOnly);
}

// Created when the runtime-initialize list runs at start-up, destroyed by its clean-up.
static RuntimeStatic<AssetBundleManager> s_AssetBundleManager("AssetBundle", "AssetBundleManager",
                                                              RuntimeStaticBase::kCreateAtInitialize, 1, kMemManager);

AssetBundleManager* GetAssetBundleManager()
{
    return s_AssetBundleManager.Get();
}

bool GetSceneArchivePath(const core::string& scene, core::string& outScenePath, core::string& outArchivePath)
{
    AssetBundleManager* manager = GetAssetBundleManager();
    // Without a manager the scene counts as not found and both outputs stay as they are.
    return manager != nullptr && manager->GetSceneArchivePath(scene, outScenePath, outArchivePath);
}

void CollectBundlePreloadRoots(dynamic_array<int32_t>& out)
{
    if (AssetBundleManager* manager = GetAssetBundleManager())
        manager->CollectBundlePreloadRoots(out);
}

void CollectBundleDependencies(AssetBundle* startBundle, const core::string* dependencyNames, size_t dependencyCount,
                               dynamic_array<int32_t>& ids, bool scriptsOnly, bool lockHeld)
{
    if (AssetBundleManager* manager = GetAssetBundleManager())
    {
        manager->CollectBundleDependencies(startBundle, dependencyNames, dependencyCount, ids, scriptsOnly, lockHeld);
        return;
    }
    // Without a manager no bundle can be searched, so the IDs are only made unique, filtered and
    // ordered. unique drops adjacent repeats, hence the sort first: 7, 3, 7 becomes 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    RegistryObjectQueries queries;
    SortByFileLocation(queries, ids, scriptsOnly);
}
