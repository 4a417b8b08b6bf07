#pragma once
// dynamic_array as "vector": an "Array" of its elements, aligned to 4 after it.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// Shared by every resizable sequence serialized as "vector".
template <class C> struct SerializeTraitsForVector
{
    typedef typename C::value_type Element;
    static const char* GetTypeString(const C* = nullptr) { return "vector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = SerializeTraits<Element>::kMightContainReferences;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 4;
    template <class V> static void Transfer(C& data, V& transfer)
    {
        transfer.TransferSTLStyleArray(data);
        transfer.Align();
    }
};

template <class T, size_t Align>
struct SerializeTraits<dynamic_array<T, Align>> : SerializeTraitsForVector<dynamic_array<T, Align>>
{
};
