#pragma once
// Colours: the float colour as four "float" channels (a small fixed vector),
// the packed colour as one "unsigned int" holding its bytes in memory order.
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

template <> struct SerializeTraits<ColorRGBA> : SerializeTraitsForValueType<ColorRGBA, 16>
{
    static const char* GetTypeString(const ColorRGBA* = nullptr) { return "ColorRGBA"; }
    template <class V> static void Transfer(ColorRGBA& data, V& transfer)
    {
        static const char* const kNames[4] = {"r", "g", "b", "a"};
        TransferSmallVector(transfer, data.GetPtr(), 4, kNames);
    }
};

// Version 2, "rgba". The four bytes keep the order they have in the data: a
// value swapped while reading big-endian data is swapped back, and an absent
// field leaves the colour as it was.
template <> struct SerializeTraits<PackedColorRGBA> : SerializeTraitsForValueType<PackedColorRGBA, 4>
{
    static const char* GetTypeString(const PackedColorRGBA* = nullptr) { return "ColorRGBA"; }
    template <class V> static void Transfer(PackedColorRGBA& data, V& transfer)
    {
        transfer.SetVersion(2);
        // On the little-endian machines the engine runs on, r is the low byte.
        uint32_t rgba = data.AsUInt32();
        transfer.Transfer(rgba, "rgba");
        if constexpr (V::IsReading())
        {
            if (!transfer.DidReadLastProperty())
                return;
            if (transfer.ConvertEndianness())
                rgba = SwapEndianBits(rgba);
            data = PackedColorRGBA::FromUInt32(rgba);
        }
    }
};
