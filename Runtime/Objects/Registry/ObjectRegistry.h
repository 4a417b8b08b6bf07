#pragma once
// The object registry: the instance-ID map and the recursive lock that guards it
// and every creation and destruction. Its start-up hook (order 0) creates the
// type registry with the Object record and the map; the clean-up hook frees both.
#include <cstddef>
#include <cstdint>

class InstanceIDMap;
class Object;

void LockObjectRegistry();
void UnlockObjectRegistry();
// True when the lock was taken; the caller then unlocks.
bool TryLockObjectRegistry();

class ObjectRegistryAutoLock
{
public:
    ObjectRegistryAutoLock() { LockObjectRegistry(); }
    ~ObjectRegistryAutoLock() { UnlockObjectRegistry(); }
    ObjectRegistryAutoLock(const ObjectRegistryAutoLock&) = delete;
    ObjectRegistryAutoLock& operator=(const ObjectRegistryAutoLock&) = delete;
};

enum
{
    kInstanceIDMapBucketCount = 0x20000,
};

// The hook bodies; tests call them to start from an empty registry.
void InitializeObjectRegistry();
void CleanupObjectRegistry();

// Null outside the hooks' lifetime.
InstanceIDMap* GetInstanceIDMap();

// Flags bit 0 asks the persistent manager's thread-safe load.
Object* ResolveInstanceIDWithFlags(int32_t instanceID, uint32_t flags);
// A live object, else whether the persistent manager lists it in a loaded file.
bool IsObjectAvailable(int32_t instanceID);
// Positive IDs are handed to the persistent manager; run-time IDs never load.
Object* LoadObjectByInstanceID(int32_t instanceID);

// Tests: run-time IDs start at -12 again. Refused (false) while any object is
// registered, since an ID must never name two objects.
bool ResetInstanceIDCounterForTests();
