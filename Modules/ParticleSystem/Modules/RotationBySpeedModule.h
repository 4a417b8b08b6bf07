// Angular velocity by a particle's speed: curves of the speed through a range, added after the
// modules that change velocity. It has no closed form.
#pragma once

#include <cstddef>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Runtime/Core/Math/Vector2.h"

class ParticleBuffer;

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() { ResetToDefaults(); }

    // Off; x and y constant 0; about z a constant pi/4 radians per second; range (0, 1).
    void ResetToDefaults();

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        transfer.Transfer(range, "range");
        if constexpr (V::IsReading() && !V::IsRemap())
            Validate();
    }
    // range.y at least range.x + 0.001.
    void Validate();

    void Update(ParticleBuffer& buffer, float threshold, size_t first, size_t end) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes;
    Vector2f range;
};

// "RotationBySpeedModule.enabled", the scalar and minScalar of "x", "y" and "curve", "range.x" and
// "range.y"; 9 paths.
class RotationBySpeedModulePropertyBindings : public TableModulePropertyBindings
{
public:
    RotationBySpeedModulePropertyBindings();
};
