// How many particles are born: rates over time and distance, and bursts. Its settings, checks and updates arrive with
// the module's own work; until then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

struct ParticleSystemEmissionBurst
{
    MinMaxCurve countCurve;
};

class EmissionModule : public ParticleSystemModule
{
public:
    EmissionModule()
    {
        rateOverTime.Initialize(kMinMaxCurveConstant, 1.0f);
        rateOverDistance.Initialize(kMinMaxCurveConstant, 1.0f);
        for (ParticleSystemEmissionBurst& burst : m_Bursts)
            burst.countCurve.Initialize(kMinMaxCurveConstant, 1.0f);
        ResetToDefaults();
    }

    // The module's default settings, switched on.
    void ResetToDefaults() { enabled = true; }

    static const char* GetTypeString() { return "EmissionModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
    enum
    {
        kMaxBursts = 8,
    };
    ParticleSystemEmissionBurst m_Bursts[kMaxBursts];
};
