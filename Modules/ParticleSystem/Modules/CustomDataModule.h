// Two custom per-particle vectors for the renderer's streams. Its settings, checks and updates arrive with the module's
// own work; until then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

class CustomDataModule : public ParticleSystemModule
{
public:
    CustomDataModule()
    {
        vector0_0.Initialize(kMinMaxCurveConstant, 1.0f);
        vector0_1.Initialize(kMinMaxCurveConstant, 1.0f);
        vector0_2.Initialize(kMinMaxCurveConstant, 1.0f);
        vector0_3.Initialize(kMinMaxCurveConstant, 1.0f);
        vector1_0.Initialize(kMinMaxCurveConstant, 1.0f);
        vector1_1.Initialize(kMinMaxCurveConstant, 1.0f);
        vector1_2.Initialize(kMinMaxCurveConstant, 1.0f);
        vector1_3.Initialize(kMinMaxCurveConstant, 1.0f);
        color0.Initialize(kMinMaxGradientSingleColor);
        color1.Initialize(kMinMaxGradientSingleColor);
        ResetToDefaults();
    }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "CustomDataModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    MinMaxCurve vector0_0;
    MinMaxCurve vector0_1;
    MinMaxCurve vector0_2;
    MinMaxCurve vector0_3;
    MinMaxCurve vector1_0;
    MinMaxCurve vector1_1;
    MinMaxCurve vector1_2;
    MinMaxCurve vector1_3;
    MinMaxGradient color0;
    MinMaxGradient color1;
};
