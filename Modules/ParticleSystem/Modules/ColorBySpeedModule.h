// Colour by a particle's speed. Its settings, checks and updates arrive with the module's own work; until
// then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule()
    {
        gradient.Initialize(kMinMaxGradientSingleColor);
        ResetToDefaults();
    }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    MinMaxGradient gradient;
};
