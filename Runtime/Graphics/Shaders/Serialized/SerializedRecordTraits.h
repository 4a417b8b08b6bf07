#pragma once
// What the stored shader records share: traits that give each record its type name and the fewest
// bytes it takes in a stream (so counts read from data are checked before anything is allocated),
// and integers held wider in memory than in the stream.
#include <cstdint>

#include "Runtime/Serialize/Transfer/SerializeTraits.h"

template <class T, uint32_t MinStreamSize> struct SerializedRecordTraits
{
    static const char* GetTypeString(const T* = nullptr) { return T::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    // Shader records name other shaders by string only.
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = MinStreamSize;
    template <class V> static void Transfer(T& data, V& transfer) { data.Transfer(transfer); }
};

#define SERIALIZED_RECORD_TRAITS(T, minStreamSize)                                                                     \
    template <> struct SerializeTraits<T> : SerializedRecordTraits<T, minStreamSize>                                   \
    {                                                                                                                  \
    };

// A value held as a 32-bit integer and stored as the narrower Stored type: sign-extended (or
// zero-extended) on reading, truncated on writing; a field the stored layout lacks keeps its value.
template <class Stored, class V, class Held>
void TransferNarrowed(V& transfer, Held& value, const char* name, TransferMetaFlags metaFlags = 0)
{
    Stored stored = static_cast<Stored>(value);
    transfer.Transfer(stored, name, metaFlags);
    if constexpr (V::IsReading())
        if (transfer.DidReadLastProperty())
            value = static_cast<Held>(stored);
}

// The transfer templates of plain records are defined in their .cpp and made there for the
// visitors that serialize shaders.
#define INSTANTIATE_SERIALIZED_RECORD_TRANSFER(T)                                                                      \
    template void T::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer&);                                              \
    template void T::Transfer<BinaryReadTransfer>(BinaryReadTransfer&);                                                \
    template void T::Transfer<TypeTreeBuildTransfer>(TypeTreeBuildTransfer&);                                          \
    template void T::Transfer<SafeReadTransfer>(SafeReadTransfer&);
