#pragma once
// Arrays of object references: a "vector" holding an "Array" of "PPtr<...>"
// elements, written as an int32 count and 12 bytes per reference. Nothing is
// aligned after it: the elements keep the stream at a multiple of 4. A
// converting read takes elements in place only when they were stored under
// exactly the expected type name; otherwise each element goes through a
// registered conversion, and without one keeps its value.
// PPtr.h includes this header, so every array of references takes this form.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

template <typename T> class PPtr;

template <typename T, size_t Align> struct SerializeTraits<dynamic_array<PPtr<T>, Align>>
{
    typedef dynamic_array<PPtr<T>, Align> ReferenceArray;
    static const char* GetTypeString(const ReferenceArray* = nullptr) { return "vector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 4;
    template <class V> static void Transfer(ReferenceArray& data, V& transfer)
    {
        if constexpr (V::IsSafeRead())
            transfer.TransferSTLStyleArrayOfExactType(data);
        else
            transfer.TransferSTLStyleArray(data);
    }
};
