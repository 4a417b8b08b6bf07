// The stored form of the shared line settings, "LineParameters" version 2: widthMultiplier,
// widthCurve, colorGradient, numCornerVertices, numCapVertices, alignment, textureMode,
// generateLightingData, then alignment to 4 bytes.
#pragma once

#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/ValueTransfers/AnimationCurveTransfer.h"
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
    }
};
