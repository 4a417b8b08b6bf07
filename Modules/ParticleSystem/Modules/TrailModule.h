// Trail ribbons behind particles. Its settings, checks and updates arrive with the module's own work; until
// then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

class TrailModule : public ParticleSystemModule
{
public:
    TrailModule()
    {
        lifetime.Initialize(kMinMaxCurveConstant, 1.0f);
        widthOverTrail.Initialize(kMinMaxCurveConstant, 1.0f);
        colorOverLifetime.Initialize(kMinMaxGradientSingleColor);
        colorOverTrail.Initialize(kMinMaxGradientSingleColor);
        ResetToDefaults();
    }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "TrailModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    MinMaxCurve lifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverLifetime;
    MinMaxGradient colorOverTrail;
};
