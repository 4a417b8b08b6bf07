// Colour by a particle's speed: the colour buffer times a gradient of the speed through a range.
#pragma once

#include <cstddef>

#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Runtime/Core/Math/Vector2.h"

class ParticleBuffer;
struct ParticleRecord;

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule() { ResetToDefaults(); }

    // Off; one gradient, opaque white; range (0, 1).
    void ResetToDefaults()
    {
        enabled = false;
        gradient.Initialize(kMinMaxGradientSingleGradient);
        range = Vector2f(0.0f, 1.0f);
    }

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range");
        if constexpr (V::IsReading() && !V::IsRemap())
            Validate();
    }
    // range.x at most range.y - 0.001.
    void Validate();

    void Update(const ParticleBuffer& buffer, PackedColorRGBA* colors) const;
    void UpdateSingle(const ParticleRecord& record, PackedColorRGBA& color) const;

    MinMaxGradient gradient;
    Vector2f range;
};

// "ColorBySpeedModule.enabled", the channels of "gradient.minColor" and "gradient.maxColor",
// "range.x" and "range.y"; 11 paths.
class ColorBySpeedModulePropertyBindings : public TableModulePropertyBindings
{
public:
    ColorBySpeedModulePropertyBindings();
};

// The colour modules' packed-gradient searches over four times, and the two products of a colour
// with a gradient colour (the batch's rounded division by 255, the single particle's shift).
struct OptimizedGradient;
void ParticleGradientBlendSearch(const OptimizedGradient& gradient, const float t[4], PackedColorRGBA out[4]);
void ParticleGradientFixedSearch(const OptimizedGradient& gradient, const float t[4], PackedColorRGBA out[4]);
PackedColorRGBA MultiplyColorBatch(PackedColorRGBA c, PackedColorRGBA g);
PackedColorRGBA MultiplyColorSingle(PackedColorRGBA c, PackedColorRGBA g);
