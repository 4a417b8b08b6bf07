// Per-particle start values of new particles. Its settings, checks and updates arrive with the module's own work; until
// then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/ParticleRandom.h"

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule()
    {
        startLifetime.Initialize(kMinMaxCurveConstant, 1.0f);
        startSpeed.Initialize(kMinMaxCurveConstant, 1.0f);
        startSize.Initialize(kMinMaxCurveConstant, 1.0f);
        startSizeY.Initialize(kMinMaxCurveConstant, 1.0f);
        startSizeZ.Initialize(kMinMaxCurveConstant, 1.0f);
        startRotationX.Initialize(kMinMaxCurveConstant, 1.0f);
        startRotationY.Initialize(kMinMaxCurveConstant, 1.0f);
        startRotation.Initialize(kMinMaxCurveConstant, 1.0f);
        gravityModifier.Initialize(kMinMaxCurveConstant, 1.0f);
        startColor.Initialize(kMinMaxGradientSingleColor);
        random.SeedAll(0);
        ResetToDefaults();
    }

    // The module's default settings, switched on.
    void ResetToDefaults() { enabled = true; }

    static const char* GetTypeString() { return "InitialModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        if constexpr (V::IsSafeRead())
        {
            inheritVelocity = 0.0f;
            transfer.Transfer(inheritVelocity, "inheritVelocity");
        }
    }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    MinMaxCurve gravityModifier;
    MinMaxGradient startColor;
    // Four generators seeded with 0.
    Rand4 random;
    // The inherit-velocity amount old data kept here; only the safe reader fills it.
    float inheritVelocity = 0.0f;
};
