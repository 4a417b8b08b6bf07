#pragma once
// The runtime type registry: every class record by class ID and by name, the
// preorder numbering of the class tree, placeholder records for class IDs that
// data names but no class carries, and the per-class life-cycle callbacks.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Types/ObjectTypeInfo.h"
#include "Runtime/Core/Threads/ReadWriteLock.h"

typedef void (*TypeCallbackFunction)();

struct TypeRegistrationDesc
{
    // A complete record with runtimeTypeIndex 0x80000000 and descendantCount 0.
    ObjectTypeInfo typeTemplate;
    // The class's own static record, filled from the template.
    ObjectTypeInfo* typeRecord = nullptr;
    TypeCallbackFunction initCallback = nullptr;
    TypeCallbackFunction postInitCallback = nullptr;
    TypeCallbackFunction cleanupCallback = nullptr;
};

enum
{
    // Bound by the 11 bits of the object flags word; 0x7FF marks an unset index.
    kMaxRuntimeTypes = 1024,
};

struct RuntimeTypeArray
{
    uint32_t count;
    ObjectTypeInfo* types[kMaxRuntimeTypes];
};

class ObjectTypeRegistry
{
public:
    ObjectTypeRegistry();
    ~ObjectTypeRegistry();
    ObjectTypeRegistry(const ObjectTypeRegistry&) = delete;
    ObjectTypeRegistry& operator=(const ObjectTypeRegistry&) = delete;

    // False when the registration was refused (the reason is logged).
    bool RegisterType(const TypeRegistrationDesc& desc);
    // Once, after every class registered. Classes whose base chain holds an
    // unregistered record are refused here.
    void AssignRuntimeTypeIndices();
    bool AreRuntimeTypeIndicesAssigned() const { return m_IndicesAssigned; }

    const ObjectTypeInfo* FindTypeByClassID(int32_t classID) const;
    const ObjectTypeInfo* FindOrAddUnregisteredType(int32_t classID);
    const ObjectTypeInfo* FindTypeByName(const char* name, bool caseInsensitive) const;
    void FindAllDerivedTypes(const ObjectTypeInfo* baseType, dynamic_array<const ObjectTypeInfo*>& result,
                             bool onlyNonAbstract) const;

    const RuntimeTypeArray& GetRuntimeTypes() const { return *m_RuntimeTypes; }
    // Null for an index outside the numbered range (for example the unset 0x7FF).
    const ObjectTypeInfo* GetTypeByRuntimeTypeIndex(uint32_t index) const
    {
        return index < m_RuntimeTypes->count ? m_RuntimeTypes->types[index] : nullptr;
    }
    // Records this registry accepted (stripped ones included), in registration order.
    size_t GetRegisteredTypeCount() const;

    void CallInitializeCallbacks();
    void CallPostInitializeCallbacks();
    void CallCleanupCallbacks();

private:
    struct Tables;

    bool IsRegisteredHere(const ObjectTypeInfo* record) const;
    bool HasRegisteredBaseChain(const ObjectTypeInfo* record) const;
    void RefuseRecord(ObjectTypeInfo* record);

    Tables* m_Tables;
    RuntimeTypeArray* m_RuntimeTypes;
    ReadWriteLock m_PlaceholderLock;
    bool m_IndicesAssigned;
};

// The process-wide registry, created by the object registry's start-up hook.
void CreateObjectTypeRegistry();
// Returns every record the registry accepted to the never-registered state, so
// that a registry created afterwards starts clean.
void DestroyObjectTypeRegistry();
ObjectTypeRegistry* GetObjectTypeRegistry();

// The same operations on the process-wide registry.
const ObjectTypeInfo* FindTypeByClassID(int32_t classID);
const ObjectTypeInfo* FindOrAddUnregisteredType(int32_t classID);
const ObjectTypeInfo* FindTypeByName(const char* name, bool caseInsensitive = false);
void FindAllDerivedTypes(const ObjectTypeInfo* baseType, dynamic_array<const ObjectTypeInfo*>& result,
                         bool onlyNonAbstract);
const ObjectTypeInfo* GetTypeByRuntimeTypeIndex(uint32_t index);
