#pragma once
// The registry's private tables. Only the registry's own implementation files
// include this header; the public header keeps them opaque.
#include <cstring>
#include <functional>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Names/CommonNames.h"
#include "Runtime/Core/Containers/DenseHashTable.h"
#include "Runtime/Core/Hashing/IntegerHash.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

struct ObjectTypeRegistry::Tables
{
    enum : int32_t
    {
        kEmptyClassID = -1,
        kDeletedClassID = -2,
    };

    // A pointer no class name can share, so that it never compares equal to one.
    static const char* DeletedName()
    {
        static const char kDeleted[] = "<deleted>";
        return kDeleted;
    }

    struct NameHasher
    {
        size_t operator()(const char* name) const { return name != nullptr ? HashFNV1a32(name, strlen(name)) : 0; }
    };

    struct NameEqual
    {
        bool operator()(const char* a, const char* b) const
        {
            if (a == b)
                return true;
            if (a == nullptr || b == nullptr || a == DeletedName() || b == DeletedName())
                return false;
            return strcmp(a, b) == 0;
        }
    };

    struct RecordHasher
    {
        size_t operator()(const ObjectTypeInfo* record) const { return std::hash<const ObjectTypeInfo*>()(record); }
    };

    struct TypeCallbacks
    {
        TypeCallbackFunction initCallback;
        TypeCallbackFunction postInitCallback;
        TypeCallbackFunction cleanupCallback;
        // The record that set them, so that refusing a class removes only its own.
        const ObjectTypeInfo* owner;
    };

    typedef google::dense_hash_map<const char*, ObjectTypeInfo*, NameHasher, NameEqual,
                                   stl_allocator<std::pair<const char* const, ObjectTypeInfo*>, kMemPermanent>>
        NameTable;
    typedef google::dense_hash_map<int32_t, ObjectTypeInfo*, JenkinsIntegerHasher, std::equal_to<int32_t>,
                                   stl_allocator<std::pair<const int32_t, ObjectTypeInfo*>, kMemPermanent>>
        IDTable;
    typedef google::dense_hash_set<const ObjectTypeInfo*, RecordHasher, std::equal_to<const ObjectTypeInfo*>,
                                   stl_allocator<const ObjectTypeInfo*, kMemPermanent>>
        RecordSet;
    typedef std::map<int32_t, TypeCallbacks, std::less<int32_t>,
                     stl_allocator<std::pair<const int32_t, TypeCallbacks>, kMemBaseObject>>
        CallbackMap;

    Tables() : registered(kMemBaseObject), nonStrippedCount(0)
    {
        byName.set_empty_key(nullptr);
        byName.set_deleted_key(DeletedName());
        byClassID.set_empty_key(kEmptyClassID);
        byClassID.set_deleted_key(kDeletedClassID);
        placeholders.set_empty_key(kEmptyClassID);
        registeredSet.set_empty_key(nullptr);
        registeredSet.set_deleted_key(reinterpret_cast<const ObjectTypeInfo*>(uintptr_t(1)));
    }

    NameTable byName;
    IDTable byClassID;
    IDTable placeholders;
    CallbackMap callbacks;
    // Every accepted record in registration order, and the same as a set.
    dynamic_array<ObjectTypeInfo*> registered;
    RecordSet registeredSet;
    uint32_t nonStrippedCount;
};
