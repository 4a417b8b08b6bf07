// The test scope of the object registry.
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"

#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/BaseClasses/ObjectEventCallbackPool.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

// Swaps the process's object registry for an empty one and tears that one down at the end. Both
// ends destroy the objects the map still lists before the clean-up, because the means of finding
// them goes with the map.
static void CollectObject(int32_t, Object* object, void* userData)
{
    static_cast<dynamic_array<Object*>*>(userData)->push_back(object);
}

static void DestroyRemainingObjects()
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (map == nullptr)
        return;
    dynamic_array<Object*> remaining(kMemTempAlloc);
    // Gathers the objects first: destroying one takes its entry out of the map, which must not
    // happen in the middle of the walk.
    map->ForEach(&CollectObject, &remaining);
    for (Object* object : remaining)
        DestroyAndFreeObject(object);
}

ObjectRegistryTestScope::ObjectRegistryTestScope()
    : m_HadRegistry(GetInstanceIDMap() != nullptr), m_CreatedEventPool(CreateEventCallbackPoolIfMissing())
{
    DestroyRemainingObjects();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    ResetInstanceIDCounterForTests();
}

ObjectRegistryTestScope::~ObjectRegistryTestScope()
{
    DestroyRemainingObjects();
    CleanupObjectRegistry();
    if (m_HadRegistry)
        InitializeObjectRegistry();
    if (m_CreatedEventPool)
        DestroyEventCallbackPool();
    SetRestrictedOperationFlags(0);
}
