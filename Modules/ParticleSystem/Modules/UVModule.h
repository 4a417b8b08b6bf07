// Texture-sheet animation. Its settings, checks and updates arrive with the module's own work; until
// then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

class UVModule : public ParticleSystemModule
{
public:
    UVModule()
    {
        frameOverTime.Initialize(kMinMaxCurveConstant, 1.0f);
        startFrame.Initialize(kMinMaxCurveConstant, 1.0f);
        ResetToDefaults();
    }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "UVModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
};
