#pragma once
// A class's type record, stored as its class ID ("Type*", 4 bytes; -1 for none). A stored ID that
// the type registry does not know reads as no class.
#include <cstdint>

#include "Runtime/Objects/Types/ObjectTypeInfo.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

struct ClassTypeKey
{
    const ObjectTypeInfo* type = nullptr;
};

template <> struct SerializeTraits<ClassTypeKey>
{
    static const char* GetTypeString(const ClassTypeKey* = nullptr) { return "Type*"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kAllowTypeMismatch = false;
    static constexpr uint32_t kMinStreamSize = 4;
    template <class V> static void Transfer(ClassTypeKey& data, V& transfer)
    {
        int32_t classID = data.type != nullptr ? data.type->classID : -1;
        transfer.TransferBasicData(classID);
        if constexpr (V::IsReading())
            data.type = classID != -1 ? FindTypeByClassID(classID) : nullptr;
    }
};
