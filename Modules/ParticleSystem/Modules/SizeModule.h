// Size over a particle's lifetime: the current size is the birth size times a curve of the age.
#pragma once

#include <cstddef>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"

class ParticleBuffer;

class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() { ResetToDefaults(); }

    // Off; each curve the ramp from 0 to 1; one curve for all axes.
    void ResetToDefaults();

    static const char* GetTypeString() { return "SizeModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }

    // Writes currentSize of [first, end) from the birth sizes and the ages.
    void Update(ParticleBuffer& buffer, size_t first, size_t end) const;

    MinMaxCurve curve;
    MinMaxCurve y;
    MinMaxCurve z;
    bool separateAxes;
};

// "SizeModule.enabled", the scalar and minScalar of "curve", "y" and "z"; 7 paths.
class SizeModulePropertyBindings : public TableModulePropertyBindings
{
public:
    SizeModulePropertyBindings();
};
