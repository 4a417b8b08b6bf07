#pragma once
// The scenes of the running player: the scenes from the build list (loading,
// loaded or unloading), the active scene, the stack of scenes being activated
// and the permanent scene whose roots survive single-mode loads. It turns load
// requests into scene load operations for the preload manager and performs the
// scene steps of their final main-thread step. It is also the transforms' way
// to the scenes (TransformSceneAccess).
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/Transforms/TransformSceneAccess.h"

class AwakeFromLoadQueue;
struct MessageDescriptor;
class Object;
class RuntimeScene;
class SceneLoadOperation;

enum SceneLoadMode : int32_t
{
    kSceneLoadSingle = 0,
    kSceneLoadAdditive = 1,
    kSceneLoadFirstScene = 2,
};

// The managed SceneManager's notifications; the scripting layer installs them.
struct SceneManagerScriptingHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/Player/Loading/SceneManagerScriptingHooks.def"
#undef ENGINE_HOOK
};

class RuntimeSceneManager : public TransformSceneAccess
{
public:
    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    virtual RuntimeScene* GetSceneByHandle(int32_t handle);
    // Moves the roots of `source` to `destination` and unloads `source` when allowed.
    virtual void MergeScenes(RuntimeScene& source, RuntimeScene& destination);

    // TransformSceneAccess: new roots join the top activating scene, else the active one.
    RuntimeScene* GetLoadingScene() override;
    RuntimeScene* GetActiveScene() override;
    void AddRootTransform(RuntimeScene& scene, Transform& transform) override;
    int32_t GetSceneHandle(const RuntimeScene* scene) override;

    // A scene by name or build index (-1 for none). Null after logging when the
    // build settings do not list it; else the operation with the caller's reference.
    SceneLoadOperation* LoadSceneAsyncNameIndexInternal(const core::string& name, int32_t buildIndex, bool additive,
                                                        bool mustCompleteNextFrame);
    // Queues the load; returns the operation with the caller's reference and the new scene.
    SceneLoadOperation* LoadScene(const core::string& scenePath, const core::string& levelFile,
                                  const core::string& sharedAssetsPath, int32_t buildIndex, SceneLoadMode mode,
                                  bool mustCompleteNextFrame, RuntimeScene** outScene);
    // LoadScene, then every queued operation is completed before returning.
    RuntimeScene* LoadSceneBlocking(const core::string& scenePath, const core::string& levelFile,
                                    const core::string& sharedAssetsPath, int32_t buildIndex, SceneLoadMode mode,
                                    bool mustCompleteNextFrame);

    bool SetActiveScene(RuntimeScene* scene);
    // Moves the root game object (or the component's root game object) to the permanent scene.
    bool DontDestroyOnLoad(Object* object);
    RuntimeScene* CreateEmptyActiveScene();
    // Scenes whose state is not unloaded.
    void GetLoadedScenes(dynamic_array<RuntimeScene*>& scenes);
    const dynamic_array<RuntimeScene*>& GetScenes() const { return m_Scenes; }
    RuntimeScene& GetPermanentScene() { return *m_PermanentScene; }

    // Single-mode teardown: loaded scenes lose their level managers and roots and
    // leave the list; scenes still loading stay.
    void UnloadAllScenes();
    // Player quit: every scene still loading is unloaded and dropped.
    void UnloadLoadingScenes();

    // The scene steps of a scene load's final main-thread step.
    void ActivateScene(SceneLoadOperation& operation);

    // The managed SceneManager's events (SceneManagerScriptingHooks.def says when they are set).
    void SetScriptingHooks(const SceneManagerScriptingHooks& hooks) { m_Hooks = hooks; }
    const SceneManagerScriptingHooks& GetScriptingHooks() const { return m_Hooks; }

private:
    void UnloadScene(RuntimeScene& scene);
    void RemoveFromList(dynamic_array<RuntimeScene*>& list, RuntimeScene& scene);
    void AwakeScene(SceneLoadOperation& operation, SceneLoadMode mode);
    // AwakeScene between the two scene-loaded callback lists of the global registry.
    void AwakeSceneAnnounced(SceneLoadOperation& operation, SceneLoadMode mode);
    void MarkPermanentObjects(dynamic_array<Object*>& marked);
    static void InstallLevelManagers(RuntimeScene& scene);
    // A manager of its slot's class for every level-manager slot still empty.
    static void CreateDefaultLevelManagers(RuntimeScene& scene);
    static void DestroyLevelManagers(RuntimeScene& scene);
    void NotifySceneUnloaded(RuntimeScene& scene);

    dynamic_array<RuntimeScene*> m_Scenes;
    dynamic_array<RuntimeScene*> m_LoadingScenes;
    RuntimeScene* m_ActiveScene;
    dynamic_array<RuntimeScene*> m_ActivatingScenes;
    RuntimeScene* m_PermanentScene;
    SceneManagerScriptingHooks m_Hooks;
};

// Null outside CreateRuntimeSceneManager .. DestroyRuntimeSceneManager.
RuntimeSceneManager* GetRuntimeSceneManagerPtr();
RuntimeSceneManager& GetRuntimeSceneManager();
// Also installs the manager as the transforms' scene access.
void CreateRuntimeSceneManager();
void DestroyRuntimeSceneManager();

// The lighting's integration of a scene whose objects were just awakened (its lightmaps and GI systems
// merged or made the active ones). The lighting sits beside the player runtime, so the composition
// root installs it; without it scenes load unlit. Returns the previous hook.
typedef void (*SceneLightingLoadedFunction)(int32_t sceneHandle, const AwakeFromLoadQueue& loadedObjects,
                                            int32_t loadMode);
SceneLightingLoadedFunction SetSceneLightingLoadedHook(SceneLightingLoadedFunction hook);

// Sent with the scene's build index to every active game object after a single-mode load.
extern MessageDescriptor kLevelWasLoadedMessage;

// The player's steps around the activation of a scene loaded in single mode.
void PlayerSceneTeardown();
void PlayerAfterLevelLoad();
// Every live game object that is neither persistent nor carries hide flag 4.
void CollectSceneGameObjects(dynamic_array<int32_t>& instanceIDs);
