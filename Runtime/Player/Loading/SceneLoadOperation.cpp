// The loading-thread reading and main-thread integration of a scene load.
#include "Runtime/Player/Loading/SceneLoadOperation.h"

#include <algorithm>
#include <climits>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/AssetBundles/AssetBundleManager.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Loading/LoadOperationSteps.h"
#include "Runtime/Player/Loading/PreloadData.h"
#include "Runtime/Player/Loading/RuntimeScene.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

namespace
{
// Carries one scene load across two threads. On the loading thread PerformOnLoadingThread reads
// the preload list, the shared-assets file and the level file, queues assets for integration and
// moves the scene's own objects into m_AwakeQueue. The main thread then calls IntegrateWithBudget
// until it returns true, and IntegrateFinal hands the operation to the scene manager for
// activation. The threads share the read progress through an atomic copy, and m_LocalIDs lets
// later errors name an object after its file has been unloaded.
const float kReadProgressShare = 0.9f;

// Either side being null gives false, so a class name that is not registered simply matches
// nothing.
bool TypeDerivesFromNamed(const ObjectTypeInfo* type, const char* className)
{
    const ObjectTypeInfo* base = FindTypeByName(className);
    return type != nullptr && base != nullptr && type->IsDerivedFrom(base);
}

// Assets are integrated as they come; everything else belongs to the scene
// and waits for its activation.
bool IsAssetType(const ObjectTypeInfo* type)
{
    // Derived classes match through their base. A type outside this list, or a null type, counts
    // as a scene object and waits for activation.
    static const char* const kAssetClasses[] = {"Material", "Sprite", "AnimationClip", "Texture", "AudioClip", "Mesh"};
    for (const char* name : kAssetClasses)
    {
        if (TypeDerivesFromNamed(type, name))
            return true;
    }
    return false;
}
} // namespace

// The reference taken here is given back in the destructor, which keeps m_Scene usable for the
// whole life of the operation.
SceneLoadOperation::SceneLoadOperation(RuntimeScene& scene, const core::string& levelFile, int32_t loadMode,
                                       bool mustCompleteNextFrame)
    : LoadSceneOperation(0, mustCompleteNextFrame), m_Scene(&scene), m_LevelFile(levelFile),
      m_AwakeQueue(kMemSceneLoad), m_LocalIDs(kMemSceneLoad), m_LoadMode(loadMode), m_ActivationDelayed(false), m_ReadProgress(0.0f),
      m_PublishedReadProgress(0.0f)
{
    scene.AddRef();
}

SceneLoadOperation::~SceneLoadOperation()
{
    m_Scene->Release();
}

float SceneLoadOperation::GetProgress() const
{
    // While the thread reads, the progress lives in its load record.
    return GetStatus() == kQueued ? m_PublishedReadProgress.load(std::memory_order_relaxed)
                                  : PreloadManagerOperation::GetProgress();
}

// Runs as a load progress callback with the operation as user data. m_ReadProgress is a plain
// float that the reads write, so other threads get this atomic copy instead. Relaxed order is
// enough because no other data depends on the value.
void SceneLoadOperation::PublishReadProgress(Object*, void* operation)
{
    SceneLoadOperation& self = *static_cast<SceneLoadOperation*>(operation);
    self.m_PublishedReadProgress.store(self.m_ReadProgress, std::memory_order_relaxed);
}

// The preload data is looked up as file ID 1 of the shared-assets file. Each early return leaves
// the list as filled so far, and the scene load goes on without the rest.
void SceneLoadOperation::FindPreloadList(dynamic_array<int32_t>& preload)
{
    PersistentManager& manager = GetPersistentManager();
    const int32_t instanceID = manager.GetInstanceIDFromPathAndFileID(m_Scene->GetSharedAssetsPath(), 1);
    if (instanceID == 0)
        return;
    Object* object = nullptr;
    {
        // The registry lock covers just the lookup and is released before LoadObjectThreaded,
        // which runs only when the object is not in memory yet.
        ObjectRegistryAutoLock registry;
        if (InstanceIDMap* map = GetInstanceIDMap())
            object = map->Find(instanceID);
    }
    if (object == nullptr)
        object = manager.LoadObjectThreaded(instanceID);
    PreloadData* preloadData = dynamic_object_cast<PreloadData>(object);
    if (preloadData == nullptr)
        return;
    for (const PPtr<Object>& asset : preloadData->m_Assets)
        preload.push_back(asset.GetInstanceID());
    if (preloadData->m_Dependencies.empty())
        return;
    // What the loaded bundles the scene depends on bring along joins the list.
    dynamic_array<core::string> bundleNames(kMemTempAlloc);
    for (const InternedString& name : preloadData->m_Dependencies)
        bundleNames.push_back(core::string(name.c_str()));
    CollectBundleDependencies(nullptr, bundleNames.data(), bundleNames.size(), preload, false, false);
}

// INT64_MIN sorts before any other local ID, so lower_bound lands on the first pair with this
// instance ID. With pairs (-8, 4) and (-6, 12), looking up -6 gives 12; looking up -7 also lands
// on (-6, 12), but the IDs differ and the result is 0.
bool SceneLoadOperation::NameSceneObject(const Object& object, void* operation, core::string& file, int64_t& localID)
{
    const SceneLoadOperation& self = *static_cast<const SceneLoadOperation*>(operation);
    file = self.m_LevelFile;
    const std::pair<int32_t, int64_t> key(object.GetInstanceID(), INT64_MIN);
    const auto found = std::lower_bound(self.m_LocalIDs.begin(), self.m_LocalIDs.end(), key);
    localID = found != self.m_LocalIDs.end() && found->first == key.first ? found->second : 0;
    return true;
}

void SceneLoadOperation::PerformOnLoadingThread()
{
    PersistentManager* managerPtr = GetPersistentManagerPtr();
    if (managerPtr == nullptr)
    {
        // With no persistent manager there is nothing to read, yet the progress still reaches the
        // value that marks the end of reading.
        SetProgress(kReadProgressShare);
        return;
    }
    PersistentManager& manager = *managerPtr;
    dynamic_array<int32_t> preload(kMemTempAlloc);
    if (!m_Scene->GetSharedAssetsPath().empty())
        FindPreloadList(preload);

    // A load error is logged but does not stop the operation.
    const core::string error = manager.GetLoadErrorMessage(m_LevelFile);
    if (!error.empty())
        ErrorString(error.c_str());

    manager.Lock();
    dynamic_array<int64_t> fileIDs(kMemTempAlloc);
    dynamic_array<const ObjectTypeInfo*> types(kMemTempAlloc);
    manager.GetFileIDsAndTypes(m_LevelFile, fileIDs, types);
    const ObjectTypeInfo* globalManager = GlobalGameManager::GetClassTypeRecord();
    dynamic_array<int64_t> kept(kMemTempAlloc);
    dynamic_array<size_t> sceneObjectPositions(kMemTempAlloc);
    // The positions index `kept`, not `fileIDs`. If file IDs 1 to 4 are a global manager, a
    // GameObject, a Material and a Transform, `kept` becomes 2, 3, 4 and the positions 0 and 2. An
    // object of unknown type is kept as a scene object.
    for (size_t i = 0; i < fileIDs.size(); ++i)
    {
        if (types[i] != nullptr && types[i]->IsDerivedFrom(globalManager))
            continue;
        if (!IsAssetType(types[i]))
            sceneObjectPositions.push_back(kept.size());
        kept.push_back(fileIDs[i]);
    }

    LoadProgress progress;
    progress.target = &m_ReadProgress;
    progress.scale = kReadProgressShare;
    progress.total = float(preload.size() + kept.size());
    progress.callbacks.push_back(LoadProgress::Callback{&QueueLoadedAssetForIntegration, this});
    progress.callbacks.push_back(LoadProgress::Callback{&PublishReadProgress, this});
    manager.LoadObjectsThreaded(preload.data(), preload.size(), progress, false);
    preload.clear();

    dynamic_array<int32_t> instanceIDs(kMemTempAlloc);
    if (!m_Scene->GetSharedAssetsPath().empty())
        manager.LoadFileCompletelyThreaded(m_Scene->GetSharedAssetsPath(), nullptr, -1, instanceIDs, false, progress);
    // Emptied so that the level file's results line up with `kept`, which the positions below rely
    // on.
    instanceIDs.clear();
    if (!kept.empty())
        manager.LoadFileCompletelyThreaded(m_LevelFile, kept.data(), int32_t(kept.size()), instanceIDs, true,
                                           progress);

    dynamic_array<int32_t> sceneObjects(kMemTempAlloc);
    sceneObjects.reserve(sceneObjectPositions.size());
    m_LocalIDs.reserve(sceneObjectPositions.size());
    for (size_t position : sceneObjectPositions)
    {
        // A missing or zero instance ID means the object did not load. It is left out of both
        // lists, so they describe the same objects.
        if (position < instanceIDs.size() && instanceIDs[position] != 0)
        {
            sceneObjects.push_back(instanceIDs[position]);
            m_LocalIDs.push_back(std::make_pair(instanceIDs[position], kept[position]));
        }
    }
    // NameSceneObject does a binary search, which needs ascending order. `sceneObjects` keeps the
    // order of the level file.
    std::sort(m_LocalIDs.begin(), m_LocalIDs.end());
    // The scene's objects are taken out first, so that queueing the remaining ones does not
    // integrate them before activation.
    manager.ExtractThreadedObjects(sceneObjects.data(), sceneObjects.size(), m_AwakeQueue);
    QueueRemainingLoadedObjects(*this);

    manager.UnloadStream(m_LevelFile, true);
    if (!m_Scene->GetSharedAssetsPath().empty())
        manager.UnloadStream(m_Scene->GetSharedAssetsPath(), true);
    manager.Unlock();
    SetProgress(kReadProgressShare);
}

bool SceneLoadOperation::IntegrateWithBudget(int32_t budgetMilliseconds)
{
    if (!IntegrateLoadedObjectsWithinBudget(*this, budgetMilliseconds))
        return false;
    // Completion comes one step after the assets are in, so a frame shows them
    // before the scene wakes up.
    if (!m_ActivationDelayed && GetStatus() == kPerformed)
    {
        // Set once, so the wait costs a single extra step: the first call that finds the assets
        // done returns false, the next one true.
        m_ActivationDelayed = true;
        return false;
    }
    return true;
}

// Without a scene manager nothing is activated, but the progress still ends at 1.
void SceneLoadOperation::IntegrateFinal()
{
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->ActivateScene(*this);
    SetProgress(1.0f);
}
