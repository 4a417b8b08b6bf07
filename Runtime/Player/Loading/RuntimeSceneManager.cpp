// The scene list, load requests, the active scene, the permanent scene and
// unloading. Activation itself is in SceneActivation.cpp.
#include "Runtime/Player/Loading/RuntimeSceneManager.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/LoadOperations/UnloadUnusedAssetsOperation.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Loading/PreloadManager.h"
#include "Runtime/Player/Loading/RuntimeScene.h"
#include "Runtime/Player/Loading/SceneLoadOperation.h"
#include "Runtime/Player/Loading/UnloadUnusedAssets.h"
#include "Runtime/Player/Loading/UnusedAssetCollection.h"
#include "Runtime/Player/Settings/BuildSettings.h"

namespace
{
// Null until CreateRuntimeSceneManager runs and again after DestroyRuntimeSceneManager. The
// scripting hook entries below read it at each query, so they report a hook as absent while there
// is no manager.
RuntimeSceneManager* s_SceneManager = nullptr;
// The scene access that was installed before this manager took its place; it is put back on
// destruction.
TransformSceneAccess* s_PreviousSceneAccess = nullptr;

// What LookUpScene found out about one scene of the build list, in the form LoadScene takes it.
struct SceneRequest
{
    core::string path;
    core::string levelFile;
    core::string sharedAssetsPath;
    int32_t buildIndex = -1;
};

// A non-negative build index wins and the name is then ignored; the name is searched for only when
// the index is negative. On false the request may already be partly filled, so its contents count
// only after true.
bool LookUpScene(const core::string& name, int32_t buildIndex, SceneRequest& request)
{
    const BuildSettings* settings = GetBuildSettings();
    if (settings == nullptr)
        return false;
    const int32_t sceneCount = int32_t(settings->scenes.size());
    if (buildIndex < 0)
        buildIndex = settings->GetSceneIndex(name);
    if (buildIndex < 0 || buildIndex >= sceneCount)
        return false;
    request.path = settings->scenes[size_t(buildIndex)];
    request.levelFile = settings->GetLevelFileName(buildIndex);
    // A listed scene needs at least one of the two: a path alone or a level file alone is still
    // accepted.
    if (request.path.empty() && request.levelFile.empty())
        return false;
    // The shared assets file follows from the index alone: index 3 gives "sharedassets3.assets".
    request.sharedAssetsPath = FormatString("sharedassets%d.assets", buildIndex);
    request.buildIndex = buildIndex;
    return true;
}

// Each scene's level managers stay loaded for as long as the scene is known.
void MarkLevelManagers(UnusedAssetCollector& collector, void* userData)
{
    // The constructor registers this callback with the manager itself as user data, and the
    // destructor unregisters the same pair, so the pointer is valid whenever the collector calls.
    RuntimeSceneManager& manager = *static_cast<RuntimeSceneManager*>(userData);
    for (RuntimeScene* scene : manager.GetScenes())
    {
        // Works on the stored IDs, so marking does not resolve a manager through GetLevelManager,
        // which could load it. The permanent scene is not in the list and is not visited here.
        for (int32_t slot = kFirstLevelManagerSlot; slot < kManagerSlotCount; ++slot)
            MarkObjectReachable(scene->GetLevelManagerID(slot), collector);
    }
}

void InitializeSceneManagerCallback(void*)
{
    CreateRuntimeSceneManager();
}

void CleanupSceneManagerCallback(void*)
{
    DestroyRuntimeSceneManager();
}

// Constructing this static object ties the manager's creation and destruction to the runtime's own
// initialize and cleanup steps.
RegisterRuntimeInitializeAndCleanup s_SceneManagerLifetime(&InitializeSceneManagerCallback,
                                                           &CleanupSceneManagerCallback, 0);

// The hooks belong to the scene manager of the moment: absent while there is none.
const HookEntry kSceneManagerScriptingHooksEntries[] = {
#define ENGINE_HOOK(returnType, name, parameters, requirement)                                                         \
    HookEntry{#name, (requirement),                                                                                    \
              []                                                                                                       \
              {                                                                                                        \
                  const RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();                                    \
                  return manager != nullptr && manager->GetScriptingHooks().name != nullptr;                           \
              }},
#include "Runtime/Player/Loading/SceneManagerScriptingHooks.def"
#undef ENGINE_HOOK
};
HookTable s_SceneManagerScriptingHooksCatalog("SceneManagerScriptingHooks", kSceneManagerScriptingHooksEntries);
} // namespace

RuntimeSceneManager* GetRuntimeSceneManagerPtr()
{
    return s_SceneManager;
}

// Dereferences without a check, so it may be called only while the manager exists. Code that can
// run before creation or after destruction has to use GetRuntimeSceneManagerPtr and test for null.
RuntimeSceneManager& GetRuntimeSceneManager()
{
    return *s_SceneManager;
}

void CreateRuntimeSceneManager()
{
    // A second call changes nothing. Going on would lose the existing manager and record it as the
    // previous scene access.
    if (s_SceneManager != nullptr)
        return;
    s_SceneManager = EngineNew<RuntimeSceneManager>(kMemSceneManager);
    s_PreviousSceneAccess = SetTransformSceneAccess(s_SceneManager);
}

void DestroyRuntimeSceneManager()
{
    if (s_SceneManager == nullptr)
        return;
    // Restores the earlier access only if this manager is still the installed one; an access that
    // somebody else installed in the meantime stays in place.
    if (GetTransformSceneAccess() == s_SceneManager)
        SetTransformSceneAccess(s_PreviousSceneAccess);
    s_PreviousSceneAccess = nullptr;
    EngineDelete(s_SceneManager, kMemSceneManager);
    s_SceneManager = nullptr;
}

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemSceneManager), m_LoadingScenes(kMemSceneManager), m_ActiveScene(nullptr),
      m_ActivatingScenes(kMemSceneManager), m_PermanentScene(nullptr), m_Hooks{nullptr, nullptr, nullptr}
{
    // The permanent scene is kept outside m_Scenes. That is why UnloadAllScenes never touches its
    // roots, and why GetSceneByHandle has to check it separately.
    m_PermanentScene = RuntimeScene::Create(kMemSceneManager, core::string("DontDestroyOnLoad"), core::string(), -1);
    m_PermanentScene->SetLoadState(RuntimeScene::kLoaded);
    RegisterUnusedAssetRoots(&MarkLevelManagers, this);
}

// Releases one reference for each list entry, so a scene that is in both lists is released twice.
// The active scene and the stack of activating scenes are plain pointers without a reference and
// need no release.
RuntimeSceneManager::~RuntimeSceneManager()
{
    UnregisterUnusedAssetRoots(&MarkLevelManagers, this);
    for (RuntimeScene* scene : m_LoadingScenes)
        scene->Release();
    for (RuntimeScene* scene : m_Scenes)
        scene->Release();
    m_PermanentScene->Release();
}

// Scenes still loading are found too, since they enter the list when their load is requested. Null
// means that no listed scene and not the permanent scene has this handle.
RuntimeScene* RuntimeSceneManager::GetSceneByHandle(int32_t handle)
{
    for (RuntimeScene* scene : m_Scenes)
    {
        if (scene->GetHandle() == handle)
            return scene;
    }
    return m_PermanentScene->GetHandle() == handle ? m_PermanentScene : nullptr;
}

RuntimeScene* RuntimeSceneManager::GetLoadingScene()
{
    // The last entry is the innermost activation: if activating one scene activates another, new
    // roots go to the inner one until it is popped.
    return m_ActivatingScenes.empty() ? nullptr : m_ActivatingScenes.back();
}

RuntimeScene* RuntimeSceneManager::GetActiveScene()
{
    // The fallback matters in a single-mode load: UnloadAllScenes clears the active scene, and
    // until ActivateScene sets a new one the scene being activated stands in for it.
    return m_ActiveScene != nullptr ? m_ActiveScene : GetLoadingScene();
}

void RuntimeSceneManager::AddRootTransform(RuntimeScene& scene, Transform& transform)
{
    // Nothing registers for new roots yet; the renderers will.
    scene.AddRoot(transform);
}

int32_t RuntimeSceneManager::GetSceneHandle(const RuntimeScene* scene)
{
    // No scene is -1 here, whereas SetActiveScene reports a missing previous scene as 0.
    return scene != nullptr ? scene->GetHandle() : -1;
}

SceneLoadOperation* RuntimeSceneManager::LoadSceneAsyncNameIndexInternal(const core::string& name, int32_t buildIndex,
                                                                         bool additive, bool mustCompleteNextFrame)
{
    SceneRequest request;
    if (LookUpScene(name, buildIndex, request))
        return LoadScene(request.path, request.levelFile, request.sharedAssetsPath, request.buildIndex,
                         additive ? kSceneLoadAdditive : kSceneLoadSingle, mustCompleteNextFrame, nullptr);
    // The message follows the same precedence as the lookup. With the name "Menu" and index 7 in a
    // list of five scenes, the error is about index 7 and does not mention the name.
    if (buildIndex >= 0)
        ErrorString(FormatString("Scene with build index: %d couldn't be loaded because it has not been added to the "
                                 "build settings.\nTo add a scene to the build settings use the menu File->Build "
                                 "Settings...",
                                 buildIndex)
                        .c_str());
    else if (!name.empty())
        ErrorString(FormatString("Scene '%s' couldn't be loaded because it has not been added to the build settings "
                                 "or the AssetBundle has not been loaded.\nTo add a scene to the build settings use "
                                 "the menu File->Build Settings...",
                                 name.c_str())
                        .c_str());
    else
        ErrorString(
            FormatString("Cannot load scene: Invalid scene name (empty string) and invalid build index %d", buildIndex)
                .c_str());
    return nullptr;
}

SceneLoadOperation* RuntimeSceneManager::LoadScene(const core::string& scenePath, const core::string& levelFile,
                                                   const core::string& sharedAssetsPath, int32_t buildIndex,
                                                   SceneLoadMode mode, bool mustCompleteNextFrame,
                                                   RuntimeScene** outScene)
{
    // The reference from Create belongs to m_Scenes and the AddRef below to m_LoadingScenes.
    // RemoveFromList gives back exactly one of them per list. The scene handed out through
    // outScene carries no reference for the caller.
    RuntimeScene* scene = RuntimeScene::Create(kMemBaseObject, scenePath, sharedAssetsPath, buildIndex);
    m_Scenes.push_back(scene);
    SceneLoadOperation* operation = CreateAsyncOperation<SceneLoadOperation>(kMemSceneLoad, *scene, levelFile,
                                                                             int32_t(mode), mustCompleteNextFrame);
    scene->SetLoadState(RuntimeScene::kLoading);
    scene->AddRef();
    m_LoadingScenes.push_back(scene);
    // Queued only after the scene is marked as loading and is in both lists, so the preload
    // manager never meets an operation whose scene the manager does not yet track.
    GetPreloadManager().AddToQueue(operation);
    // It queues right behind the load, so it runs once the scene is active.
    if (mode == kSceneLoadSingle)
        QueueUnloadUnusedAssets(true)->Release();
    if (outScene != nullptr)
        *outScene = scene;
    return operation;
}

RuntimeScene* RuntimeSceneManager::LoadSceneBlocking(const core::string& scenePath, const core::string& levelFile,
                                                     const core::string& sharedAssetsPath, int32_t buildIndex,
                                                     SceneLoadMode mode, bool mustCompleteNextFrame)
{
    RuntimeScene* scene = nullptr;
    SceneLoadOperation* operation =
        LoadScene(scenePath, levelFile, sharedAssetsPath, buildIndex, mode, mustCompleteNextFrame, &scene);
    // This completes everything that is queued, not just this load. The operation is released
    // afterwards, so the caller's reference keeps it alive during the wait. The returned scene is
    // borrowed from the scene list.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
    return scene;
}

// Returns true only if the active scene really changed. Null, a scene that is not fully loaded and
// the scene that is already active are all refused without a message.
bool RuntimeSceneManager::SetActiveScene(RuntimeScene* scene)
{
    if (scene == nullptr || scene->GetLoadState() != RuntimeScene::kLoaded || scene == m_ActiveScene)
        return false;
    RuntimeScene* previous = m_ActiveScene;
    // The new scene and its level managers are in place before anyone is told, so a callback that
    // asks for the active scene or a manager gets the new one. The previous handle is 0 when there
    // was no active scene, as with the very first scene.
    m_ActiveScene = scene;
    InstallLevelManagers(*scene);
    const int32_t previousHandle = previous != nullptr ? previous->GetHandle() : 0;
    GetGlobalCallbackRegistry().activeSceneChanged.Invoke(previousHandle, scene->GetHandle());
    if (m_Hooks.activeSceneChanged != nullptr)
        m_Hooks.activeSceneChanged(previousHandle, scene->GetHandle());
    return true;
}

bool RuntimeSceneManager::DontDestroyOnLoad(Object* object)
{
    if (object == nullptr)
        return false;
    GameObject* gameObject = dynamic_object_cast<GameObject>(object);
    // A component stands for the game object it sits on; any other kind of object ends in false
    // without a warning.
    if (gameObject == nullptr)
    {
        if (Orvix::Component* component = dynamic_object_cast<Orvix::Component>(object))
            gameObject = component->GetGameObjectPtr();
    }
    if (gameObject == nullptr)
        return false;
    Transform* transform = dynamic_object_cast<Transform>(gameObject->GetTransformComponent());
    // Only a root can move, because a scene lists root transforms and a child belongs to its
    // parent's hierarchy. A child is left where it is, with a warning.
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        WarningStringObject("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.",
                            object->GetInstanceID());
        return false;
    }
    // The removal has to come first: AddRoot ignores a transform that is already in a root list,
    // so without it the object would stay in its old scene.
    RuntimeScene::RemoveRoot(*transform);
    m_PermanentScene->AddRoot(*transform);
    return true;
}

RuntimeScene* RuntimeSceneManager::CreateEmptyActiveScene()
{
    RuntimeScene* scene = RuntimeScene::Create(kMemSceneManager, core::string(), core::string(), -1);
    m_Scenes.push_back(scene);
    // The order of these steps matters. SetActiveScene accepts only a loaded scene and installs
    // the level managers the scene has at that moment, so both the default managers and the loaded
    // state must be there before it is called.
    CreateDefaultLevelManagers(*scene);
    scene->SetLoadState(RuntimeScene::kLoaded);
    SetActiveScene(scene);
    return scene;
}

// Appends to the array without clearing it. Scenes that are loading or unloading are included as
// well.
void RuntimeSceneManager::GetLoadedScenes(dynamic_array<RuntimeScene*>& scenes)
{
    for (RuntimeScene* scene : m_Scenes)
    {
        if (scene->GetLoadState() != RuntimeScene::kUnloaded)
            scenes.push_back(scene);
    }
}

void RuntimeSceneManager::RemoveFromList(dynamic_array<RuntimeScene*>& list, RuntimeScene& scene)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == &scene)
        {
            list.erase(list.begin() + i);
            // Gives up the reference the list held, which may free the scene. Callers must not use
            // the scene afterwards unless something else still holds it.
            scene.Release();
            return;
        }
    }
}

// Engine callbacks run before the managed hook, and the level managers still exist in both cases
// that lead here. The scene list differs: UnloadAllScenes has already emptied it, so
// GetSceneByHandle no longer finds the scene, while UnloadScene leaves it listed.
void RuntimeSceneManager::NotifySceneUnloaded(RuntimeScene& scene)
{
    GetGlobalCallbackRegistry().sceneUnloading.Invoke(scene.GetHandle());
    if (m_Hooks.sceneUnloaded != nullptr)
        m_Hooks.sceneUnloaded(scene.GetHandle());
}

void RuntimeSceneManager::InstallLevelManagers(RuntimeScene& scene)
{
    for (int32_t slot = kFirstLevelManagerSlot; slot < kManagerSlotCount; ++slot)
    {
        // A slot the scene leaves empty keeps whatever the table held before.
        if (Object* manager = scene.GetLevelManager(slot))
            SetManagerInTable(slot, manager);
    }
}

void RuntimeSceneManager::DestroyLevelManagers(RuntimeScene& scene)
{
    for (int32_t slot = kFirstLevelManagerSlot; slot < kManagerSlotCount; ++slot)
    {
        Object* manager = scene.GetLevelManager(slot);
        // The slot is cleared before the object is destroyed, so the scene never stores the ID of
        // a manager that is already gone.
        scene.SetLevelManagerID(slot, 0);
        DestroyObjectImmediate(manager, false);
    }
}

void RuntimeSceneManager::UnloadAllScenes()
{
    dynamic_array<RuntimeScene*> scenes(kMemTempAlloc);
    // The local array takes over the list's references. Each one is then either handed back with a
    // scene that is still loading or released.
    scenes.swap(m_Scenes);
    // All loaded scenes are announced before the first is taken apart, so a callback for one scene
    // can still rely on the level managers of the others.
    for (RuntimeScene* scene : scenes)
    {
        if (scene->GetLoadState() == RuntimeScene::kLoaded)
            NotifySceneUnloaded(*scene);
    }
    for (RuntimeScene* scene : scenes)
    {
        if (scene->GetLoadState() == RuntimeScene::kLoading)
        {
            m_Scenes.push_back(scene);
            continue;
        }
        if (scene->GetLoadState() == RuntimeScene::kLoaded)
        {
            DestroyLevelManagers(*scene);
            // Nothing is destroyed here: PlayerSceneTeardown has removed the scene's game objects
            // beforehand. Roots that survived it must only stop referring to a scene that may be
            // freed below.
            scene->DetachAllRoots();
            scene->SetLoadState(RuntimeScene::kUnloaded);
        }
        scene->Release();
    }
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::UnloadScene(RuntimeScene& scene)
{
    if (&scene == m_ActiveScene)
    {
        // The next active scene takes over from this one: the active-scene-changed entries see it as the
        // previous scene (the lightmap settings hand their state over then).
        bool replaced = false;
        for (RuntimeScene* other : m_Scenes)
        {
            if (other != &scene && other->GetLoadState() == RuntimeScene::kLoaded && SetActiveScene(other))
            {
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m_ActiveScene = nullptr;
    }
    // The roots are copied and turned into instance IDs before anything is destroyed, because
    // destruction changes the root list and can leave transform pointers dangling.
    dynamic_array<Transform*> roots(kMemTempAlloc);
    scene.GetRoots(roots);
    dynamic_array<int32_t> rootObjects(kMemTempAlloc);
    for (Transform* root : roots)
    {
        if (GameObject* gameObject = root->GetGameObjectPtr())
            rootObjects.push_back(gameObject->GetInstanceID());
    }
    // Looked up again: destroying one root may take others with it.
    for (int32_t instanceID : rootObjects)
        DestroyObjectImmediate(Object::IDToPointer(instanceID), false);
    // Catches roots that are still linked after the destruction, such as a transform without a
    // game object.
    scene.DetachAllRoots();
    NotifySceneUnloaded(scene);
    DestroyLevelManagers(scene);
    // The scene stays in m_Scenes; taking it out and dropping the reference is left to the caller.
    scene.SetLoadState(RuntimeScene::kUnloaded);
}

void RuntimeSceneManager::UnloadLoadingScenes()
{
    dynamic_array<RuntimeScene*> loading(kMemTempAlloc);
    // Emptied up front, so callbacks during the unloading see no loading scenes in this list.
    loading.swap(m_LoadingScenes);
    for (RuntimeScene* scene : loading)
    {
        // The scene list still holds it while it unloads.
        scene->Release();
        UnloadScene(*scene);
        RemoveFromList(m_Scenes, *scene);
    }
}

void RuntimeSceneManager::MergeScenes(RuntimeScene& source, RuntimeScene& destination)
{
    if (&source == &destination)
        return;
    // The roots move in every case, even when the source turns out not to be unloadable. Merging
    // from the permanent scene, which is not listed, empties it and ends at the listed check.
    destination.TakeRootsFrom(source);
    bool listed = false;
    int32_t otherLoaded = 0;
    for (RuntimeScene* scene : m_Scenes)
    {
        listed = listed || scene == &source;
        if (scene != &source && scene->GetLoadState() == RuntimeScene::kLoaded)
            ++otherLoaded;
    }
    if (!listed)
        return;
    // Only fully loaded scenes count. With A loaded and B still loading, merging A into B finds no
    // other loaded scene, so A stays listed, but without its roots.
    if (source.GetLoadState() == RuntimeScene::kLoaded && otherLoaded == 0)
    {
        WarningString(FormatString("Unloading the last loaded scene %s(build index: %d), is not supported. Please use "
                                   "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another "
                                   "scene.",
                                   source.GetPath().c_str(), source.GetBuildIndex())
                          .c_str());
        return;
    }
    // A source that is loading or already unloading is left to finish; one that is already
    // unloaded only has to leave the list.
    if (source.GetLoadState() != RuntimeScene::kLoaded && source.GetLoadState() != RuntimeScene::kUnloaded)
        return;
    if (source.GetLoadState() == RuntimeScene::kLoaded)
    {
        // No longer counts as loaded from here on, so callbacks during the unload cannot make this
        // scene active again through SetActiveScene.
        source.SetLoadState(RuntimeScene::kUnloading);
        UnloadScene(source);
    }
    RemoveFromList(m_Scenes, source);
}
