// Limit velocity and drag: the limit stage pulls a particle's speed (or each axis) toward a limit over
// its life, removing a damping share of the excess; the drag stage takes speed off, optionally by the
// particle's cross-section and the square of its speed. Both work on velocity + animatedVelocity and
// write velocity only.
#pragma once

#include <cstddef>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"

class ParticleBuffer;
class ParticleSystemSettings;
struct ParticleSystemRuntimeState;

class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule() { ResetToDefaults(); }

    // Off, one limit for the speed, both drag multipliers on, no damping, drag constant 0. The four
    // limit curves keep their values (constant 1 from construction).
    void ResetToDefaults();

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(multiplyDragByParticleSize, "multiplyDragByParticleSize");
        transfer.Transfer(multiplyDragByParticleVelocity, "multiplyDragByParticleVelocity");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(drag, "drag");
        if constexpr (V::IsReading() && !V::IsRemap())
            Validate();
    }
    // dampen into [0, 1], negative limit scalars to 0, the drag scalar into [0, 100000].
    void Validate();

    // One step of [first, end), step[k] the step of the k-th particle of each block.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleBuffer& buffer, size_t first, size_t end, const float step[4]) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    bool inWorldSpace;
    bool separateAxis;
    bool multiplyDragByParticleSize;
    bool multiplyDragByParticleVelocity;
    float dampen;
    MinMaxCurve drag;
};

// "ClampVelocityModule.enabled", the scalar and minScalar of "x", "y", "z" and "magnitude",
// "ClampVelocityModule.dampen" and the scalar and minScalar of "drag"; 12 paths.
class ClampVelocityModulePropertyBindings : public TableModulePropertyBindings
{
public:
    ClampVelocityModulePropertyBindings();
};
