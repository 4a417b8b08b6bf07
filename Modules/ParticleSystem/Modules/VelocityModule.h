// Velocity over a particle's lifetime. Its settings, checks and updates arrive with the module's own work; until
// then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule()
    {
        x.Initialize(kMinMaxCurveConstant, 1.0f);
        y.Initialize(kMinMaxCurveConstant, 1.0f);
        z.Initialize(kMinMaxCurveConstant, 1.0f);
        ResetToDefaults();
    }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "VelocityModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
};
