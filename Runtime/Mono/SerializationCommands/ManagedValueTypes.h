#pragma once
// Native twins of the engine value types that only managed code defines so
// far (integer vectors and bounds, property names, rectangle offsets) or that
// managed fields describe differently (layer masks), with the serialized
// layout their managed fields use. Layouts match the managed structs byte for
// byte: the commands read and write the fields in place.
#include <cstdint>

#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/ValueTransfers/BitFieldTransfer.h"

struct ManagedVector2Int
{
    int32_t x = 0, y = 0;
};
struct ManagedVector3Int
{
    int32_t x = 0, y = 0, z = 0;
};
struct ManagedBoundsInt
{
    ManagedVector3Int m_Position;
    ManagedVector3Int m_Size;
};
// A property name is its interned id.
struct ManagedPropertyName
{
    int32_t id = 0;
};
struct RectOffset
{
    int32_t m_Left = 0, m_Right = 0, m_Top = 0, m_Bottom = 0;
};
// A managed layer mask: the native mask's layout and node, but its bits are described as a
// hidden bit mask (0x400000: a set of bits rather than a number), which the native transfer of
// engine objects does not do.
struct ManagedLayerMask
{
    BitField bits;
};
constexpr TransferMetaFlags kManagedLayerMaskBitsFlags = kFieldHiddenFlag | 0x400000;
static_assert(sizeof(ManagedVector2Int) == 8 && sizeof(ManagedVector3Int) == 12 && sizeof(ManagedBoundsInt) == 24 &&
                  sizeof(ManagedPropertyName) == 4 && sizeof(RectOffset) == 16 && sizeof(ManagedLayerMask) == 4,
              "layouts are shared with managed code");

// Integer components under the given names, on a small-fixed-vector node.
template <class V> void TransferSmallIntVector(V& transfer, int32_t* components, int count)
{
    static const char* const kNames[3] = {"x", "y", "z"};
    transfer.AddMetaFlag(kSmallFixedVectorFlag);
    for (int i = 0; i < count; ++i)
        transfer.Transfer(components[i], kNames[i]);
}

template <> struct SerializeTraits<ManagedVector2Int> : SerializeTraitsForValueType<ManagedVector2Int, 8>
{
    static const char* GetTypeString(const ManagedVector2Int* = nullptr) { return "int2_storage"; }
    template <class V> static void Transfer(ManagedVector2Int& data, V& transfer)
    {
        TransferSmallIntVector(transfer, &data.x, 2);
    }
};

template <> struct SerializeTraits<ManagedVector3Int> : SerializeTraitsForValueType<ManagedVector3Int, 12>
{
    static const char* GetTypeString(const ManagedVector3Int* = nullptr) { return "int3_storage"; }
    template <class V> static void Transfer(ManagedVector3Int& data, V& transfer)
    {
        TransferSmallIntVector(transfer, &data.x, 3);
    }
};

template <> struct SerializeTraits<ManagedBoundsInt> : SerializeTraitsForValueType<ManagedBoundsInt, 24>
{
    static const char* GetTypeString(const ManagedBoundsInt* = nullptr) { return "BoundsInt"; }
    template <class V> static void Transfer(ManagedBoundsInt& data, V& transfer)
    {
        transfer.Transfer(data.m_Position, "m_Position");
        transfer.Transfer(data.m_Size, "m_Size");
    }
};

template <> struct SerializeTraits<ManagedLayerMask> : SerializeTraitsForValueType<ManagedLayerMask, 4>
{
    static const char* GetTypeString(const ManagedLayerMask* = nullptr) { return "BitField"; }
    template <class V> static void Transfer(ManagedLayerMask& data, V& transfer)
    {
        TransferBitField(data.bits, transfer, kManagedLayerMaskBitsFlags);
    }
};

template <> struct SerializeTraits<ManagedPropertyName> : SerializeTraitsForValueType<ManagedPropertyName, 4>
{
    static const char* GetTypeString(const ManagedPropertyName* = nullptr) { return "string"; }
    template <class V> static void Transfer(ManagedPropertyName& data, V& transfer)
    {
        transfer.Transfer(data.id, "id");
        transfer.Align();
    }
};

template <> struct SerializeTraits<RectOffset> : SerializeTraitsForValueType<RectOffset, 16>
{
    static const char* GetTypeString(const RectOffset* = nullptr) { return "RectOffset"; }
    template <class V> static void Transfer(RectOffset& data, V& transfer)
    {
        transfer.Transfer(data.m_Left, "m_Left");
        transfer.Transfer(data.m_Right, "m_Right");
        transfer.Transfer(data.m_Top, "m_Top");
        transfer.Transfer(data.m_Bottom, "m_Bottom");
    }
};

template <> struct SerializeTraits<RectInt> : SerializeTraitsForValueType<RectInt, 16>
{
    static const char* GetTypeString(const RectInt* = nullptr) { return "RectInt"; }
    template <class V> static void Transfer(RectInt& data, V& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};
