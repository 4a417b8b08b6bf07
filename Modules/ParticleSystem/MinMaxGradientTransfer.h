// MinMaxGradient's stored form, version 2: the mode (aligned to 4), "minColor", "maxColor", then
// "maxGradient" and "minGradient", both always present; a gradient the mode does not use is written
// as the default gradient and read into a temporary. Version 1 stored the colours packed.
#pragma once

#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GradientTransfer.h"

template <class V> void MinMaxGradient::Transfer(V& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
    bool packedColors = false;
    if constexpr (V::IsSafeRead())
        packedColors = transfer.IsVersionAtMost(1);
    if (packedColors)
    {
        ColorRGBA* const colors[2] = {&minColor, &maxColor};
        const char* const names[2] = {"minColor", "maxColor"};
        for (int i = 0; i < 2; ++i)
        {
            // Opaque white when the field is absent.
            PackedColorRGBA packed = PackedColorRGBA::FromUInt32(0xFFFFFFFFu);
            transfer.Transfer(packed, names[i]);
            *colors[i] = ColorRGBA(packed.r / 255.0f, packed.g / 255.0f, packed.b / 255.0f, packed.a / 255.0f);
        }
    }
    else
    {
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
    }
    if (UsesMaxGradient())
        transfer.Transfer(GetOrCreateMaxGradient(), "maxGradient");
    else
    {
        Gradient unused;
        transfer.Transfer(unused, "maxGradient");
    }
    if (UsesMinGradient())
        transfer.Transfer(GetOrCreateMinGradient(), "minGradient");
    else
    {
        Gradient unused;
        transfer.Transfer(unused, "minGradient");
    }
}
