#pragma once
// The record that describes one engine class: identity, factory, place in the
// class tree. The preorder numbering of the registry turns the class test into
// one unsigned comparison of runtime type indices.
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class Object;
struct ObjectTypeInfo;

// How the factory registers a new object (see Object::Produce).
enum ObjectCreationMode : int32_t
{
    kCreateObjectDefault = 0,
    kCreateObjectFromNonMainThread = 1,
    kCreateObjectDefaultNoLock = 2,
};

typedef Object* (*ObjectFactoryFunction)(MemoryLabel label, ObjectCreationMode mode);

struct TypeAttribute
{
    const ObjectTypeInfo* attributeType;
    const void* attributeData;
};

enum : uint32_t
{
    kRuntimeTypeIndexUnassigned = 0x80000000u,
};

struct ObjectTypeInfo
{
    const ObjectTypeInfo* base = nullptr;
    ObjectFactoryFunction factory = nullptr;
    const char* className = "[UNREGISTERED]";
    const char* classNamespace = "";
    int32_t classID = -1;
    int32_t size = -1;
    uint32_t runtimeTypeIndex = kRuntimeTypeIndexUnassigned;
    uint32_t descendantCount = 0;
    uint8_t isAbstract = 0;
    uint8_t isSealed = 0;
    uint8_t isEditorOnly = 0;
    uint8_t isStripped = 0;
    const TypeAttribute* attributes = nullptr;
    uint64_t attributeCount = 0;

    // An unnumbered record (index 0x80000000, no descendants) derives from nothing
    // and is the base of nothing.
    bool IsDerivedFrom(const ObjectTypeInfo* baseType) const
    {
        return runtimeTypeIndex - baseType->runtimeTypeIndex < baseType->descendantCount;
    }
    bool IsBaseOf(const ObjectTypeInfo* derivedType) const { return derivedType->IsDerivedFrom(this); }
    bool IsRegisteredAndNumbered() const { return runtimeTypeIndex != kRuntimeTypeIndexUnassigned; }
};

// Resets a record to the never-registered state.
void ResetTypeRecordToUnregistered(ObjectTypeInfo& record);
