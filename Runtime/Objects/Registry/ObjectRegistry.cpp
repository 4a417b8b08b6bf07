// The instance-ID map's lifetime, registration of instance IDs, the factory and
// the lookups by instance ID.
#include "Runtime/Objects/Registry/ObjectRegistry.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Created by a static initialiser, destroyed at process exit.
static Mutex s_ObjectRegistryLock;
static InstanceIDMap* s_InstanceIDMap = nullptr;

// Run-time objects count down from -10 in steps of 2: the first is -12. IDs are
// never reused within a run (from one registry start to its clean-up); positive IDs
// belong to the persistent manager.
static std::atomic<int64_t> s_InstanceIDCounter(-10);

void LockObjectRegistry()
{
    s_ObjectRegistryLock.Lock();
}

void UnlockObjectRegistry()
{
    s_ObjectRegistryLock.Unlock();
}

bool TryLockObjectRegistry()
{
    return s_ObjectRegistryLock.TryLock();
}

void InitializeObjectRegistry()
{
    CreateObjectTypeRegistry();
    if (s_InstanceIDMap == nullptr)
    {
        s_InstanceIDMap = EngineNew<InstanceIDMap>(kMemBaseObject, size_t(kInstanceIDMapBucketCount));
        // A fresh registry starts a run: run-time IDs count from the start again, so a second player run in
        // the same process gives its objects the IDs the first gave (no ID outlives the map it was live in).
        s_InstanceIDCounter.store(-10, std::memory_order_relaxed);
    }

    TypeRegistrationDesc desc;
    desc.typeTemplate.className = "Object";
    desc.typeTemplate.classID = kClassIDObject;
    desc.typeTemplate.size = sizeof(Object);
    desc.typeTemplate.isAbstract = 1;
    desc.typeRecord = &Object::s_TypeRecord;
    GetObjectTypeRegistry()->RegisterType(desc);
}

void CleanupObjectRegistry()
{
    ClearDestroyImmediateHandlers();
    EngineDelete(s_InstanceIDMap, kMemBaseObject);
    s_InstanceIDMap = nullptr;
    DestroyObjectTypeRegistry();
}

static void InitializeObjectRegistryHook(void*)
{
    InitializeObjectRegistry();
}

static void CleanupObjectRegistryHook(void*)
{
    CleanupObjectRegistry();
}

static RegisterRuntimeInitializeAndCleanup s_ObjectRegistryHooks(&InitializeObjectRegistryHook,
                                                                 &CleanupObjectRegistryHook, 0);

InstanceIDMap* GetInstanceIDMap()
{
    return s_InstanceIDMap;
}

bool ResetInstanceIDCounterForTests()
{
    Mutex::AutoLock lock(s_ObjectRegistryLock);
    if (s_InstanceIDMap != nullptr && s_InstanceIDMap->Size() != 0)
        return false;
    s_InstanceIDCounter.store(-10, std::memory_order_relaxed);
    return true;
}

// Registration.

int32_t Object::AllocateInstanceID()
{
    // Every instance ID is even: run-time objects count down from -12 in steps of 2 here, and the
    // objects of serialized files count up in steps of 2 in the persistent manager's remapper,
    // so both ranges follow one rule and an odd value is never a live object's ID.
    // One atomic subtraction; its result is the ID (no second read).
    return static_cast<int32_t>(s_InstanceIDCounter.fetch_sub(2, std::memory_order_relaxed) - 2);
}

void Object::RegisterInstanceIDNoLock(Object* object)
{
    AssertMsg(s_InstanceIDMap != nullptr, "Objects are registered before the object registry exists");
    if (s_InstanceIDMap == nullptr)
        return;
    const bool inserted = s_InstanceIDMap->Insert(object->m_InstanceID, object);
    AssertMsg(inserted, "An instance ID was registered twice");
}

void Object::RegisterInstanceID(Object* object)
{
    Mutex::AutoLock lock(s_ObjectRegistryLock);
    RegisterInstanceIDNoLock(object);
}

void Object::SetTypeAndRegisterNoLock(Object* object)
{
    object->StoreRuntimeTypeIndexFromRecord();
    RegisterInstanceIDNoLock(object);
}

void Object::AllocateAndRegisterInstanceIDNoLock(Object* object)
{
    object->m_InstanceID = AllocateInstanceID();
    SetTypeAndRegisterNoLock(object);
}

void Object::AllocateAndRegisterInstanceID(Object* object)
{
    Mutex::AutoLock lock(s_ObjectRegistryLock);
    AllocateAndRegisterInstanceIDNoLock(object);
}

Object* Object::Produce(const ObjectTypeInfo* requestedType, const ObjectTypeInfo* producedType, int32_t instanceID,
                        MemoryLabel label, ObjectCreationMode mode)
{
    if (producedType == nullptr || producedType->factory == nullptr)
        return nullptr;
    // An unnumbered class would be registered under no type index at all.
    AssertMsg(producedType->IsRegisteredAndNumbered(), "Objects are produced before the classes were numbered");
    if (!producedType->IsRegisteredAndNumbered())
        return nullptr;

    Object* object = producedType->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        object->StoreRuntimeTypeIndexFromRecord();
        if (mode == kCreateObjectDefault)
            RegisterInstanceID(object);
        else if (mode == kCreateObjectDefaultNoLock)
            RegisterInstanceIDNoLock(object);
    }
    else if (mode == kCreateObjectDefaultNoLock)
    {
        AllocateAndRegisterInstanceIDNoLock(object);
    }
    else
    {
        AllocateAndRegisterInstanceID(object);
    }

    if (requestedType != nullptr && !object->IsDerivedFrom(requestedType))
    {
        object->SetDefaultValues();
        DestroyAndFreeObject(object);
        return nullptr;
    }
    return object;
}

// Lookups.

Object* LoadObjectByInstanceID(int32_t instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    ObjectPersistence* persistence = GetObjectPersistence();
    return persistence != nullptr ? persistence->ReadObject(instanceID) : nullptr;
}

Object* Object::IDToPointer(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (s_InstanceIDMap != nullptr)
    {
        if (Object* object = s_InstanceIDMap->Find(instanceID))
            return object;
    }
    return LoadObjectByInstanceID(instanceID);
}

static Object* FindLockedInMap(int32_t instanceID)
{
    Mutex::AutoLock lock(s_ObjectRegistryLock);
    return s_InstanceIDMap != nullptr ? s_InstanceIDMap->Find(instanceID) : nullptr;
}

Object* Object::IDToPointerThreadSafe(int32_t instanceID, uint32_t flags)
{
    if ((flags & 1) == 0)
        return IDToPointer(instanceID);
    if (instanceID == 0)
        return nullptr;
    if (Object* object = FindLockedInMap(instanceID))
        return object;
    ObjectPersistence* persistence = GetObjectPersistence();
    return persistence != nullptr ? persistence->FindLoadedUnintegratedObject(instanceID) : nullptr;
}

Object* ResolveInstanceIDWithFlags(int32_t instanceID, uint32_t flags)
{
    if ((flags & 1) == 0)
        return Object::IDToPointer(instanceID);
    if (instanceID == 0)
        return nullptr;
    ObjectPersistence* persistence = GetObjectPersistence();
    if (persistence != nullptr)
        return persistence->ReadObjectThreadSafe(instanceID);
    // Without a persistent manager only the objects already live can be found.
    return FindLockedInMap(instanceID);
}

bool IsObjectAvailable(int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    if (s_InstanceIDMap != nullptr && s_InstanceIDMap->Find(instanceID) != nullptr)
        return true;
    ObjectPersistence* persistence = GetObjectPersistence();
    return persistence != nullptr && persistence->IsObjectInFile(instanceID);
}

void Object::ClearLoadedInstanceIDs(int32_t* instanceIDs, size_t count)
{
    if (s_InstanceIDMap == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        if (instanceIDs[i] != 0 && s_InstanceIDMap->Find(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    }
}

namespace
{
struct TypeScan
{
    const ObjectTypeInfo* type;
    dynamic_array<Object*>* objects;
    dynamic_array<int32_t>* instanceIDs;
};
} // namespace

static void CollectObjectOfType(int32_t instanceID, Object* object, void* userData)
{
    TypeScan& scan = *static_cast<TypeScan*>(userData);
    if (object == nullptr || !object->IsDerivedFrom(scan.type))
        return;
    if (scan.objects != nullptr)
        scan.objects->push_back(object);
    else
        scan.instanceIDs->push_back(instanceID);
}

void Object::FindObjectsOfType(const ObjectTypeInfo* type, dynamic_array<Object*>& result, bool sortByInstanceID)
{
    if (type == nullptr || s_InstanceIDMap == nullptr)
        return;
    const size_t first = result.size();
    TypeScan scan = {type, &result, nullptr};
    s_InstanceIDMap->ForEach(&CollectObjectOfType, &scan);
    if (sortByInstanceID)
        std::sort(result.begin() + first, result.end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void Object::FindAllInstanceIDsOfType(const ObjectTypeInfo* type, dynamic_array<int32_t>& result, bool sortByInstanceID)
{
    if (type == nullptr || s_InstanceIDMap == nullptr)
        return;
    const size_t first = result.size();
    TypeScan scan = {type, nullptr, &result};
    s_InstanceIDMap->ForEach(&CollectObjectOfType, &scan);
    if (sortByInstanceID)
        std::sort(result.begin() + first, result.end());
}
