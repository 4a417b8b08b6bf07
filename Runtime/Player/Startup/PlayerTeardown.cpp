// The teardown of every engine object at quit: scene roots first, behaviours in execution order,
// then everything but the managers, then the managers from the last slot down, player settings last.
#include <algorithm>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Startup/PlayerStartup.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

static const uint32_t kHideFlagDontSave = 4;

static Object* FindLive(int32_t instanceID)
{
    InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr ? map->Find(instanceID) : nullptr;
}

static bool IsRootGameObject(const GameObject& gameObject)
{
    const TransformAccess* access = GetTransformAccess();
    if (access == nullptr)
        return true;
    const Orvix::Component* transform = gameObject.FindComponentOfType(access->GetTransformType());
    return transform == nullptr || access->GetParent(*transform) == nullptr;
}

static void DestroyRootGameObjects(bool skipDontSave)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindAllInstanceIDsOfType(GameObject::GetClassTypeRecord(), ids, false);
    for (int32_t id : ids)
    {
        GameObject* gameObject = dynamic_object_cast<GameObject>(FindLive(id));
        if (gameObject == nullptr || gameObject->IsPersistent() || !IsRootGameObject(*gameObject))
            continue;
        if (skipDontSave && (gameObject->GetHideFlags() & kHideFlagDontSave) != 0)
            continue;
        DestroyObjectImmediate(gameObject, true);
    }
}

static void ShutdownBehaviours()
{
    const PlayerStartupServices& services = GetPlayerStartupServices();
    const ObjectTypeInfo* monoBehaviour = FindTypeByClassID(kMonoBehaviourClassID);
    if (monoBehaviour == nullptr || services.shutdownBehaviour == nullptr)
        return;
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindAllInstanceIDsOfType(monoBehaviour, ids, false);
    dynamic_array<std::pair<int32_t, int32_t>> ordered(kMemTempAlloc);
    for (int32_t id : ids)
    {
        const int32_t order = services.getScriptExecutionOrder != nullptr ? services.getScriptExecutionOrder(id) : 0;
        ordered.push_back(std::make_pair(order, id));
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) {
                         return a.first < b.first;
                     });
    for (const auto& entry : ordered)
    {
        Behaviour* behaviour = dynamic_object_cast<Behaviour>(FindLive(entry.second));
        if (behaviour != nullptr && !behaviour->IsAddedToManager())
            services.shutdownBehaviour(entry.second);
    }
}

// Deletes, under the held registry lock, every live object the filter keeps.
template <class Filter> static void DeleteLiveObjects(const Filter& keep)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindAllInstanceIDsOfType(Object::GetClassTypeRecord(), ids, false);
    for (int32_t id : ids)
    {
        Object* object = FindLive(id);
        if (object != nullptr && !keep(*object))
            DestroyAndFreeObjectNoLock(object);
    }
}

static bool IsGameManager(const Object& object)
{
    return object.IsDerivedFrom(GameManager::GetClassTypeRecord());
}

// Called with the registry lock held once; returns with it held again. The persistent manager's
// lock ranks above the registry's (a thread loading an object holds it while it registers what
// it integrated), so the managers' IDs are collected under the registry lock and handed over
// with it released: taking the manager's lock inside the registry's could deadlock with that
// thread. Every manager is unpersistent before the first one is destroyed, as before.
static void MakeManagersUnpersistent()
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return;
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (int32_t slot = kManagerSlotCount - 1; slot >= 1; --slot)
    {
        if (Object* manager = GetManagerFromTable(slot))
            ids.push_back(manager->GetInstanceID());
    }
    if (ids.empty())
        return;
    UnlockObjectRegistry();
    for (int32_t id : ids)
        persistent->MakeObjectUnpersistent(id, 0);
    LockObjectRegistry();
}

void CleanupAllObjects()
{
    const PlayerStartupServices& services = GetPlayerStartupServices();
    GetGlobalCallbackRegistry().beforeObjectsTeardown.Invoke();
    DestroyRootGameObjects(true);
    DestroyRootGameObjects(false);
    ShutdownBehaviours();

    LockObjectRegistry();
    if (services.releaseFonts != nullptr)
        services.releaseFonts();
    if (services.releaseAllTemporaryRenderTextures != nullptr)
        services.releaseAllTemporaryRenderTextures();
    if (services.clearGlobalShaderKeywords != nullptr)
        services.clearGlobalShaderKeywords();

    DeleteLiveObjects([](const Object& object) {
        return IsGameManager(object) || (object.GetHideFlags() & kHideFlagDontSave) != 0;
    });
    GetGlobalCallbackRegistry().objectsDeleted.Invoke();
    DeleteLiveObjects([](const Object& object) { return IsGameManager(object); });

    // Player settings (slot 0) stay until the final pass: the teardown still reads them.
    MakeManagersUnpersistent();
    for (int32_t slot = kManagerSlotCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetManagerFromTable(slot);
        if (manager == nullptr)
            continue;
        DestroyAndFreeObjectNoLock(manager);
        SetManagerInTable(slot, nullptr);
    }
    SetManagerInTable(kPlayerSettingsSlot, nullptr);
    DeleteLiveObjects([](const Object&) { return false; });
    if (services.resetMaterialPropertySheets != nullptr)
        services.resetMaterialPropertySheets();
    UnlockObjectRegistry();
    GetGlobalCallbackRegistry().afterObjectsTeardown.Invoke();
}
