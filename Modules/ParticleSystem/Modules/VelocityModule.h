// Velocity over a particle's lifetime: three curves added to the animated velocity every step (never
// accumulated), in the emitter's local space or in world space.
#pragma once

#include <cstddef>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;
class ParticleBuffer;
class ParticleSystemSettings;
struct ParticleSystemRuntimeState;

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() { ResetToDefaults(); }

    // Off; the three curves constant 0, in local space.
    void ResetToDefaults();

    static const char* GetTypeString() { return "VelocityModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }

    // One step of [first, end): the curve velocity at each particle's age joins its animatedVelocity.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleBuffer& buffer, size_t first, size_t end) const;
    // Every particle of the buffer, placed at its age: the exact displacement of the curve velocity
    // since birth joins its position, and the velocity at its age its animatedVelocity.
    void UpdateClosedForm(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                          ParticleBuffer& buffer) const;
    // The displacement box over `lifetime` seconds; a world-space module's box goes through `worldToLocal`.
    void CalculateDisplacementBounds(Vector3f& lo, Vector3f& hi, const Matrix4x4f& worldToLocal,
                                     float lifetime) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;
};

// "VelocityModule.enabled" and the scalar and minScalar of "x", "y" and "z"; 7 paths.
class VelocityModulePropertyBindings : public TableModulePropertyBindings
{
public:
    VelocityModulePropertyBindings();
};
