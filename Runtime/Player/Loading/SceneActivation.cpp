// Activation of a loaded scene on the main thread: the teardown of a
// single-mode load, awakening the scene's objects in class order, its level
// managers, and the notifications that follow.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Core/Threads/TickTimebase.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/LoadedReferenceCheck.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Loading/RuntimeScene.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"
#include "Runtime/Player/Loading/SceneLoadOperation.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/Time/TimeManager.h"

// The parameter type declared here is the one ActivateScene uses when it packs the build index
// into the message data; the two have to stay the same.
MessageDescriptor kLevelWasLoadedMessage("OnLevelWasLoaded", kSendToScripts, &PseudoTypes::Int, "level");

namespace
{
enum : uint32_t
{
    // Objects carrying it are left alone by the teardown of a single-mode load.
    kHideFlagDontSave = 4,
    kDelayedCallMaskAfterLevelLoad = 16,
};

// Called between the stages of ActivateScene so that progress can be reported during a long
// activation: four times for a single-mode load, five for the first scene and three for an
// additive one.
void RunLoadingHook()
{
    GetGlobalCallbackRegistry().loadingProgress.Invoke(true);
}

// Game objects and their components of a hierarchy, parents first.
void CollectHierarchy(Transform& transform, dynamic_array<Object*>& objects)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
    {
        objects.push_back(gameObject);
        for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            if (Orvix::Component* component = gameObject->GetComponentAt(i))
                objects.push_back(component);
        }
    }
    // Children are visited even when the transform itself has no game object. The recursion goes
    // as deep as the hierarchy.
    for (uint32_t i = 0; i < transform.GetChildrenCount(); ++i)
        CollectHierarchy(transform.GetChild(i), objects);
}

// Only this object's flags word: a game object would pass its flags on to its components.
void SetOwnHideFlags(Object& object, uint32_t hideFlags)
{
    // The qualified call bypasses virtual dispatch. MarkPermanentObjects records each object on
    // its own, and flags passed on to components would blur which of them carried the flag before.
    object.Object::SetHideFlags(hideFlags);
}

// Null until the composition root installs a hook; ActivateScene then skips the lighting step.
SceneLightingLoadedFunction s_SceneLightingLoaded = nullptr;

// Null when the object has been destroyed, when the ID belongs to something other than a game
// object, or when there is no map.
GameObject* FindGameObject(int32_t instanceID)
{
    InstanceIDMap* map = GetInstanceIDMap();
    return dynamic_object_cast<GameObject>(map != nullptr ? map->Find(instanceID) : nullptr);
}
} // namespace

SceneLightingLoadedFunction SetSceneLightingLoadedHook(SceneLightingLoadedFunction hook)
{
    SceneLightingLoadedFunction previous = s_SceneLightingLoaded;
    s_SceneLightingLoaded = hook;
    return previous;
}

void CollectSceneGameObjects(dynamic_array<int32_t>& instanceIDs)
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(GameObject::GetClassTypeRecord(), gameObjects, false);
    for (Object* object : gameObjects)
    {
        // IDs are collected instead of pointers because the teardown destroys whole hierarchies
        // while it walks this list. The flag is tested as a bit: flags of 5 contain 4, so such an
        // object is left out, while flags of 3 do not.
        if (!object->IsPersistent() && (object->GetHideFlags() & kHideFlagDontSave) == 0)
            instanceIDs.push_back(object->GetInstanceID());
    }
}

// Game objects go first and UnloadAllScenes follows, so the level managers still exist while the
// objects are destroyed.
void PlayerSceneTeardown()
{
    const uint64_t start = GetMonotonicTicks();
    dynamic_array<int32_t> instanceIDs(kMemTempAlloc);
    CollectSceneGameObjects(instanceIDs);
    // Roots first, so that each hierarchy goes in one piece.
    for (int32_t instanceID : instanceIDs)
    {
        GameObject* gameObject = FindGameObject(instanceID);
        if (gameObject == nullptr)
            continue;
        Transform* transform = dynamic_object_cast<Transform>(gameObject->GetTransformComponent());
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyObjectImmediate(gameObject, false);
    }
    // The second pass takes the children whose parent was not destroyed, for example an ordinary
    // child below a parent with hide flag 4. The first pass skipped it because it has a parent.
    // Everything already gone is no longer found by its ID.
    for (int32_t instanceID : instanceIDs)
    {
        if (GameObject* gameObject = FindGameObject(instanceID))
            DestroyObjectImmediate(gameObject, false);
    }
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->UnloadAllScenes();
    GetGlobalCallbackRegistry().afterSceneUnload.Invoke();
    // Nanoseconds to seconds to milliseconds: 5,000,000 ns become 0.005 s and then 5 ms.
    const double elapsedMilliseconds = double(MachTicksToNanoseconds(GetMonotonicTicks() - start)) * 1e-9 * 1000.0;
    PrintConsole("UnloadTime: %f ms\n", elapsedMilliseconds);
}

void PlayerAfterLevelLoad()
{
    GetGlobalCallbackRegistry().levelLoaded.Invoke();
    // The render-texture pool, the device's cached state, the managed collector
    // and the renderers join here with their layers.
    if (Object* physics = GetManagerPtrFromTable(kPhysicsManagerSlot))
        physics->AwakeAfterLoad(0);
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Update(kDelayedCallMaskAfterLevelLoad);
}

// Shields everything below the permanent scene's roots from PlayerSceneTeardown by setting hide
// flag 4 for its duration. The caller has to clear the flag again on exactly the objects returned
// in the array.
void RuntimeSceneManager::MarkPermanentObjects(dynamic_array<Object*>& marked)
{
    dynamic_array<Transform*> roots(kMemTempAlloc);
    m_PermanentScene->GetRoots(roots);
    dynamic_array<Object*> reachable(kMemTempAlloc);
    for (Transform* root : roots)
        CollectHierarchy(*root, reachable);
    for (Object* object : reachable)
    {
        // An object that already had the flag is not recorded; otherwise ActivateScene would later
        // strip a flag that was there before the load.
        if ((object->GetHideFlags() & kHideFlagDontSave) != 0)
            continue;
        SetOwnHideFlags(*object, object->GetHideFlags() | kHideFlagDontSave);
        marked.push_back(object);
    }
}

void RuntimeSceneManager::CreateDefaultLevelManagers(RuntimeScene& scene)
{
    for (int32_t slot = kFirstLevelManagerSlot; slot < kManagerSlotCount; ++slot)
    {
        const ObjectTypeInfo* type = GetManagerTypeFromTable(slot);
        // Slots filled from the scene file keep their manager, so this has to run after the loaded
        // managers have been assigned.
        if (type == nullptr || scene.GetLevelManagerID(slot) != 0)
            continue;
        Object* manager = Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
        if (manager == nullptr)
            continue;
        manager->SetDefaultValues();
        manager->AwakeAfterLoad(0);
        manager->SetName(type->className);
        scene.SetLevelManagerID(slot, manager->GetInstanceID());
    }
}

// Prepares the scene in a fixed order: references are checked, level managers assigned and
// completed with defaults, and only then do the early callbacks run and the loaded objects awake.
void RuntimeSceneManager::AwakeScene(SceneLoadOperation& operation, SceneLoadMode mode)
{
    RuntimeScene& scene = operation.GetScene();
    AwakeFromLoadQueue& queue = operation.GetAwakeQueue();
    queue.RegisterObjectInstanceIDs();
    // Nothing of the scene has awoken yet: damaged links are cut before anything follows them.
    CheckLoadedReferences(queue, LoadedReferenceScope::kWholeFile, &SceneLoadOperation::NameSceneObject, &operation);
    const dynamic_array<AwakeFromLoadQueue::Item>& managers = queue.GetList(AwakeFromLoadQueue::kManagerGroup);
    for (int32_t slot = kFirstLevelManagerSlot; slot < kManagerSlotCount; ++slot)
    {
        const ObjectTypeInfo* type = GetManagerTypeFromTable(slot);
        if (type == nullptr)
            continue;
        for (const AwakeFromLoadQueue::Item& item : managers)
        {
            if (item.type != type)
                continue;
            // The first manager of a type wins. If two loaded managers match slot 25, the ID of
            // the first is kept and the second only causes the error.
            if (scene.GetLevelManagerID(slot) != 0)
            {
                ErrorString(FormatString("Multiple managers are loaded of type: %s", type->className).c_str());
                continue;
            }
            const bool isLevelManager =
                item.object != nullptr && item.object->IsDerivedFrom(LevelGameManager::GetClassTypeRecord());
            // An object that is missing or is not a level manager leaves the slot at 0, and
            // CreateDefaultLevelManagers then fills it.
            scene.SetLevelManagerID(slot, isLevelManager ? item.instanceID : 0);
        }
    }
    CreateDefaultLevelManagers(scene);
    // An additive scene keeps its managers to itself, and the table goes on serving the active
    // scene. SetActiveScene installs them if this scene becomes active later.
    if (mode != kSceneLoadAdditive)
        InstallLevelManagers(scene);

    // Both calls run with the level managers ready but before the loaded objects awake in the last
    // step.
    RunBeforeSceneLoadMethodsHook(int32_t(mode));
    GetGlobalCallbackRegistry().beforeSceneAwake.Invoke();
    queue.PersistentManagerAwakeFromLoad();
}

void RuntimeSceneManager::AwakeSceneAnnounced(SceneLoadOperation& operation, SceneLoadMode mode)
{
    const int32_t handle = operation.GetScene().GetHandle();
    // At this point AwakeScene has not yet assigned level managers or awakened anything; callbacks
    // that need the scene's objects awake belong in the second list.
    GetGlobalCallbackRegistry().sceneLoadedBeforeAwake.Invoke(handle, int32_t(mode));
    AwakeScene(operation, mode);
    GetGlobalCallbackRegistry().sceneLoadedAfterAwake.Invoke(handle, int32_t(mode));
}

void RuntimeSceneManager::ActivateScene(SceneLoadOperation& operation)
{
    RuntimeScene& scene = operation.GetScene();
    const SceneLoadMode mode = SceneLoadMode(operation.GetLoadMode());
    // From here to the matching pop, GetLoadingScene returns this scene, so root transforms
    // created during the activation join it.
    m_ActivatingScenes.push_back(&scene);
    RunLoadingHook();

    if (mode == kSceneLoadSingle || mode == kSceneLoadFirstScene)
    {
        // The on-screen keyboard and the audio scene change join with their layers.
        dynamic_array<Object*> marked(kMemTempAlloc);
        // Must come before the teardown, which passes over game objects with the flag. For that
        // reason the pointers in the array can still be used afterwards to clear it.
        MarkPermanentObjects(marked);
        RunLoadingHook();
        PlayerSceneTeardown();
        for (Object* object : marked)
            SetOwnHideFlags(*object, object->GetHideFlags() & ~uint32_t(kHideFlagDontSave));

        AwakeSceneAnnounced(operation, mode);
        PlayerAfterLevelLoad();
        RunLoadingHook();
        // The first scene is not a level change.
        if (mode != kSceneLoadFirstScene)
        {
            // The message carries the build index, which is -1 for a scene that was loaded without
            // one.
            MessageData data;
            data.SetData<int32_t>(scene.GetBuildIndex(), &PseudoTypes::Int);
            SendMessageToAllGameObjects(kLevelWasLoadedMessage, data);
        }
        if (TimeManager* time = GetTimeManager())
            time->NotifyLevelLoaded();
        if (mode == kSceneLoadFirstScene)
        {
            RunLoadingHook();
            if (Object* physics = GetManagerPtrFromTable(kPhysicsManagerSlot))
                physics->AwakeAfterLoad(0);
        }
    }
    else
    {
        AwakeSceneAnnounced(operation, mode);
        RunLoadingHook();
    }
    if (s_SceneLightingLoaded != nullptr)
        s_SceneLightingLoaded(scene.GetHandle(), operation.GetAwakeQueue(), int32_t(mode));
    RunLoadingHook();

    m_ActivatingScenes.pop_back();
    // Has to precede SetActiveScene, which refuses a scene that is not loaded.
    scene.SetLoadState(RuntimeScene::kLoaded);
    // The operation still holds the scene.
    RemoveFromList(m_LoadingScenes, scene);
    // A single-mode load normally gets here with no active scene, because the teardown cleared it.
    // An additive load leaves the current active scene alone and takes over only if there is none.
    if (m_ActiveScene == nullptr)
        SetActiveScene(&scene);
    // Comes after the activation steps, so managed code already sees the scene as loaded and,
    // where it applies, as the active one.
    if (m_Hooks.sceneLoaded != nullptr)
        m_Hooks.sceneLoaded(scene.GetHandle(), int32_t(mode));
    // Runs only for the first scene, after the scene-loaded notification; later loads do not
    // repeat these methods.
    if (mode == kSceneLoadFirstScene)
    {
        if (RuntimeInitializeOnLoadManager* methods = GetRuntimeInitializeOnLoadManager())
            methods->RunMethods(false);
    }
}
