// Size by a particle's speed: the current size times a curve of the speed through a range.
#pragma once

#include <cstddef>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Runtime/Core/Math/Vector2.h"

class ParticleBuffer;

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() { ResetToDefaults(); }

    // Off; each curve the ramp from 0 to 1; range (0, 1); one curve for all axes.
    void ResetToDefaults();

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(range, "range");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        if constexpr (V::IsReading() && !V::IsRemap())
            Validate();
    }
    // range.x at most range.y - 0.001.
    void Validate();

    // Writes currentSize of [first, end): from the size module's result when it ran, else from the
    // birth sizes.
    void Update(ParticleBuffer& buffer, size_t first, size_t end, bool sizeModuleRan) const;

    MinMaxCurve curve;
    MinMaxCurve y;
    MinMaxCurve z;
    Vector2f range;
    bool separateAxes;
};

// "SizeBySpeedModule.enabled", the scalar and minScalar of "curve", "y" and "z", "range.x" and
// "range.y"; 9 paths.
class SizeBySpeedModulePropertyBindings : public TableModulePropertyBindings
{
public:
    SizeBySpeedModulePropertyBindings();
};
