// Colour over a particle's lifetime: the colour pass multiplies each particle's colour (a copy in
// the colour buffer; the stored colour never changes) by a gradient of its age; one particle's
// record colour likewise.
#pragma once

#include <cstddef>

#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"

class ParticleBuffer;
struct ParticleRecord;

class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() { ResetToDefaults(); }

    // Off; one gradient, opaque white.
    void ResetToDefaults()
    {
        enabled = false;
        gradient.Initialize(kMinMaxGradientSingleGradient);
    }

    static const char* GetTypeString() { return "ColorModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
    }

    // Multiplies the colours of particles 0 to the count (in blocks of four; the buffer is padded).
    void Update(const ParticleBuffer& buffer, PackedColorRGBA* colors) const;
    void UpdateSingle(const ParticleRecord& record, PackedColorRGBA& color) const;

    MinMaxGradient gradient;
};

// "ColorModule.enabled" and the channels of "gradient.minColor" and "gradient.maxColor"; 9 paths.
class ColorModulePropertyBindings : public TableModulePropertyBindings
{
public:
    ColorModulePropertyBindings();
};
