// Angular velocity over a particle's lifetime: curves of the age about z, or about x, y and z with
// separate axes, turned the way the particle's start rotation turns; and the rotation such a
// velocity gives from birth to a particle's age in closed form.
#pragma once

#include <cstddef>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"

class ParticleBuffer;

class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() { ResetToDefaults(); }

    // Off; x and y constant 0; about z a constant pi/4 radians per second.
    void ResetToDefaults();

    static const char* GetTypeString() { return "RotationModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }

    // Adds to the angular velocity of [first, end); `threshold` is the start rotation's share of
    // negative turns.
    void Update(ParticleBuffer& buffer, float threshold, size_t first, size_t end) const;
    // Adds to every particle's rotation the angle the angular velocity turns through from birth to
    // its age.
    void UpdateClosedForm(ParticleBuffer& buffer, float threshold) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes;
};

// "RotationModule.enabled", the scalar and minScalar of "x", "y" and "curve"; 7 paths.
class RotationModulePropertyBindings : public TableModulePropertyBindings
{
public:
    RotationModulePropertyBindings();
};
