// Angular velocity by a particle's speed. Its settings, checks and updates arrive with the module's own work; until
// then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule()
    {
        x.Initialize(kMinMaxCurveConstant, 1.0f);
        y.Initialize(kMinMaxCurveConstant, 1.0f);
        curve.Initialize(kMinMaxCurveConstant, 1.0f);
        ResetToDefaults();
    }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
};
