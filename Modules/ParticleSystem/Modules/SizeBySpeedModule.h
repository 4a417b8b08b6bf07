// Size by a particle's speed. Its settings, checks and updates arrive with the module's own work; until
// then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule()
    {
        curve.Initialize(kMinMaxCurveConstant, 1.0f);
        y.Initialize(kMinMaxCurveConstant, 1.0f);
        z.Initialize(kMinMaxCurveConstant, 1.0f);
        ResetToDefaults();
    }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    MinMaxCurve curve;
    MinMaxCurve y;
    MinMaxCurve z;
};
