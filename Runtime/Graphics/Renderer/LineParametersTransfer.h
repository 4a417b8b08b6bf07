// The stored form of the shared line settings, "LineParameters" version 2: widthMultiplier,
// widthCurve, colorGradient, numCornerVertices, numCapVertices, alignment, textureMode,
// generateLightingData, then alignment to 4 bytes. Version 1 data also holds startWidth, endWidth,
// m_StartColor and m_EndColor after them, which reading turns into the multiplier, curve and gradient.
#pragma once

#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Renderer/LineParameters.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/ValueTransfers/AnimationCurveTransfer.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GradientTransfer.h"

// At least 4 + 16 (a curve without keys) + 168 (the gradient) + 16 + 4 (the flag, aligned) bytes.
template <> struct SerializeTraits<LineParameters> : SerializeTraitsForValueType<LineParameters, 208>
{
    static const char* GetTypeString(const LineParameters* = nullptr) { return "LineParameters"; }
    template <class V> static void Transfer(LineParameters& data, V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.widthMultiplier, "widthMultiplier");
        transfer.Transfer(data.widthCurve, "widthCurve");
        transfer.Transfer(data.colorGradient, "colorGradient");
        transfer.Transfer(data.numCornerVertices, "numCornerVertices");
        transfer.Transfer(data.numCapVertices, "numCapVertices");
        transfer.Transfer(data.alignment, "alignment");
        transfer.Transfer(data.textureMode, "textureMode");
        transfer.Transfer(data.generateLightingData, "generateLightingData");
        transfer.Align();
        if constexpr (V::IsReading())
        {
            if (!transfer.IsVersionAtMost(1))
                return;
            // A missing width reads as 1 and a missing colour as opaque white.
            float startWidth = 1.0f, endWidth = 1.0f;
            PackedColorRGBA startColor = PackedColorRGBA::FromUInt32(0xFFFFFFFFu);
            PackedColorRGBA endColor = startColor;
            transfer.Transfer(startWidth, "startWidth");
            transfer.Transfer(endWidth, "endWidth");
            transfer.Transfer(startColor, "m_StartColor");
            transfer.Transfer(endColor, "m_EndColor");
            SetLineWidthsFromEnds(data, startWidth, endWidth);
            SetLineColorsFromEnds(data, startColor, endColor);
        }
    }
};
