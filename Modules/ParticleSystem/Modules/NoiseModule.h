// Turbulence over position, rotation and size. Its settings, checks and updates arrive with the module's own work;
// until then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

class NoiseModule : public ParticleSystemModule
{
public:
    NoiseModule()
    {
        strength.Initialize(kMinMaxCurveConstant, 1.0f);
        strengthY.Initialize(kMinMaxCurveConstant, 1.0f);
        strengthZ.Initialize(kMinMaxCurveConstant, 1.0f);
        scrollSpeed.Initialize(kMinMaxCurveConstant, 1.0f);
        remap.Initialize(kMinMaxCurveConstant, 1.0f);
        remapY.Initialize(kMinMaxCurveConstant, 1.0f);
        remapZ.Initialize(kMinMaxCurveConstant, 1.0f);
        positionAmount.Initialize(kMinMaxCurveConstant, 1.0f);
        rotationAmount.Initialize(kMinMaxCurveConstant, 1.0f);
        sizeAmount.Initialize(kMinMaxCurveConstant, 1.0f);
        ResetToDefaults();
    }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "NoiseModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    MinMaxCurve strength;
    MinMaxCurve strengthY;
    MinMaxCurve strengthZ;
    MinMaxCurve scrollSpeed;
    MinMaxCurve remap;
    MinMaxCurve remapY;
    MinMaxCurve remapZ;
    MinMaxCurve positionAmount;
    MinMaxCurve rotationAmount;
    MinMaxCurve sizeAmount;
};
