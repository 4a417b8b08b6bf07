// Lights that follow particles. Its settings, checks and updates arrive with the module's own work; until
// then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/ParticleRandom.h"

class LightsModule : public ParticleSystemModule
{
public:
    LightsModule()
    {
        rangeCurve.Initialize(kMinMaxCurveConstant, 1.0f);
        intensityCurve.Initialize(kMinMaxCurveConstant, 1.0f);
        random.Seed(0);
        ResetToDefaults();
    }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "LightsModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    ParticleRandom random;
};
