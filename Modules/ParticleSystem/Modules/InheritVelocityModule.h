// The share of the emitter's velocity particles take on, in a world-space simulation only: in mode 0
// the velocity at birth (a constant share joins the particle's velocity once, a curve share scales the
// recorded birth velocity every step), in mode 1 the emitter's current velocity every step.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Runtime/Core/Math/Vector3.h"

class ParticleBuffer;
class ParticleSystemSettings;
struct ParticleSystemRuntimeState;

enum InheritVelocityMode : int32_t
{
    kInheritVelocityAtBirth = 0,
    kInheritVelocityCurrent = 1,
};

class InheritVelocityModule : public ParticleSystemModule
{
public:
    InheritVelocityModule() { ResetToDefaults(); }

    // Off, mode 0, share constant 0.
    void ResetToDefaults();

    static const char* GetTypeString() { return "InheritVelocityModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Curve, "m_Curve");
        if constexpr (V::IsReading() && !V::IsRemap())
            Validate();
    }
    // The share's scalar into [-100000, 100000].
    void Validate();

    // Whether the particles need their birth emitter velocity kept: mode 0 with a curve share.
    bool NeedsBirthVelocity() const;
    // The birth part for the new particles [first, end) of a world-space simulation: in mode 0 a
    // constant share of `emitterVelocity` joins their velocity, a curve share records it.
    void ApplyAtBirth(ParticleBuffer& buffer, size_t first, size_t end, const Vector3f& emitterVelocity) const;
    // One step of [first, end): the share of the source velocity joins animatedVelocity.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleBuffer& buffer, size_t first, size_t end) const;

    int32_t m_Mode;
    MinMaxCurve m_Curve;
};

// "InheritVelocityModule.enabled" and the scalar and minScalar of "m_Curve"; 3 paths.
class InheritVelocityModulePropertyBindings : public TableModulePropertyBindings
{
public:
    InheritVelocityModulePropertyBindings();
};
