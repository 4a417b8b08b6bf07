// The share of the emitter's velocity particles take on. Its settings, checks and updates arrive with the module's own
// work; until then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

class InheritVelocityModule : public ParticleSystemModule
{
public:
    InheritVelocityModule()
    {
        m_Curve.Initialize(kMinMaxCurveConstant, 1.0f);
        ResetToDefaults();
    }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "InheritVelocityModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    MinMaxCurve m_Curve;
};
