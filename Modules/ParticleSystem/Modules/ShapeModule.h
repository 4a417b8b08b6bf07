// Where new particles start: the emission shape. Its settings, checks and updates arrive with the module's own work;
// until then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

// A shape parameter that can run through its range; the speed of that run.
struct MultiModeParameter
{
    MinMaxCurve speed;
};

class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule()
    {
        radius.speed.Initialize(kMinMaxCurveConstant, 1.0f);
        arc.speed.Initialize(kMinMaxCurveConstant, 1.0f);
        ResetToDefaults();
    }

    // The module's default settings, switched on.
    void ResetToDefaults() { enabled = true; }

    static const char* GetTypeString() { return "ShapeModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    // The running-phase speeds of the radius and the arc.
    MultiModeParameter radius;
    MultiModeParameter arc;
};
