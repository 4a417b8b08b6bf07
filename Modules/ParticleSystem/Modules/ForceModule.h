// Force over a particle's lifetime. Its settings, checks and updates arrive with the module's own work; until
// then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/ParticleRandom.h"

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule()
    {
        x.Initialize(kMinMaxCurveConstant, 1.0f);
        y.Initialize(kMinMaxCurveConstant, 1.0f);
        z.Initialize(kMinMaxCurveConstant, 1.0f);
        random.SeedAll(0);
        ResetToDefaults();
    }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "ForceModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    // Four generators seeded with 0.
    Rand4 random;
};
