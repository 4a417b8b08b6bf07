#pragma once
// How a type is transferred: its type name, whether it is a basic value, whether
// it can hold object references, and the transfer function every visitor runs.
// A class serializes through a member template `Transfer(visitor)` and a static
// `GetTypeString()`; types that cannot have members (Core value types,
// containers) specialise SerializeTraits instead (Runtime/Serialize/ValueTransfers/).
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Serialize/Transfer/TransferFlags.h"

template <class T> struct SerializeTraits
{
    // A dynamic name (object references) may look at the value.
    static const char* GetTypeString(const T* = nullptr) { return T::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    // The remap visitor walks into values only when they may hold references.
    static constexpr bool kMightContainReferences = true;
    // Whether the safe reader accepts the field under another stored type name.
    static constexpr bool kAllowTypeMismatch = true;
    // The fewest bytes one value takes in a binary stream; counts read from data
    // are checked against the bytes that remain before anything is allocated.
    // An unknown class is assumed to take at least one byte.
    static constexpr uint32_t kMinStreamSize = 1;
    template <class V> static void Transfer(T& data, V& transfer) { data.Transfer(transfer); }
};

template <class T> struct SerializeTraitsForBasicType
{
    static constexpr bool kIsBasicType = true;
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kAllowTypeMismatch = false;
    static constexpr uint32_t kMinStreamSize = sizeof(T);
    template <class V> static void Transfer(T& data, V& transfer) { transfer.TransferBasicData(data); }
};

// Fixed-layout values without references (vectors, colours, rectangles...).
template <class T, uint32_t StreamSize> struct SerializeTraitsForValueType
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = StreamSize;
};

// Resizes a container about to be read. New elements start value-initialised:
// some element transfers look at the current value before reading, and a stored
// layout may not hold every element. Arrays of basic values that the binary
// reader fills in one go can skip that (overwriteAll).
template <class C> void ResizeForRead(C& data, size_t count, bool overwriteAll = false)
{
    typedef typename C::value_type Element;
    const size_t previous = data.size();
    data.resize(count);
    if constexpr (std::is_trivially_default_constructible_v<Element>)
    {
        if (!overwriteAll)
            for (size_t i = previous; i < count; ++i)
                data.data()[i] = Element();
    }
}

#define ENGINE_BASIC_SERIALIZE_TRAITS(T, name)                                                                         \
    template <> struct SerializeTraits<T> : SerializeTraitsForBasicType<T>                                             \
    {                                                                                                                  \
        static const char* GetTypeString(const T* = nullptr) { return name; }                                          \
    };

ENGINE_BASIC_SERIALIZE_TRAITS(bool, "bool")
ENGINE_BASIC_SERIALIZE_TRAITS(char, "char")
ENGINE_BASIC_SERIALIZE_TRAITS(uint8_t, "UInt8")
ENGINE_BASIC_SERIALIZE_TRAITS(int8_t, "SInt8")
ENGINE_BASIC_SERIALIZE_TRAITS(uint16_t, "UInt16")
ENGINE_BASIC_SERIALIZE_TRAITS(int16_t, "SInt16")
ENGINE_BASIC_SERIALIZE_TRAITS(int32_t, "int")
ENGINE_BASIC_SERIALIZE_TRAITS(uint32_t, "unsigned int")
ENGINE_BASIC_SERIALIZE_TRAITS(int64_t, "SInt64")
ENGINE_BASIC_SERIALIZE_TRAITS(uint64_t, "UInt64")
ENGINE_BASIC_SERIALIZE_TRAITS(float, "float")
ENGINE_BASIC_SERIALIZE_TRAITS(double, "double")

#undef ENGINE_BASIC_SERIALIZE_TRAITS
