// Inherit velocity: the birth share, the step update, the check of stored values and the property table.
#include "Modules/ParticleSystem/Modules/InheritVelocityModule.h"

#include <algorithm>

#include "Modules/ParticleSystem/Modules/ParticleCurveInputs.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

namespace
{
// Birth and step evaluation share this salt, so a particle's stored seed gives it the same random
// share in both places and at every step.
const uint32_t kInheritSalt = 0x33E627u;

// The curve is bound whole under its ".scalar" path, with a storage kind of its own, while
// minScalar is bound as a plain float.
const ParticlePropertyDescriptor kInheritVelocityProperties[] = {
    PARTICLE_MODULE_FIELD(inheritVelocity, enabled, "InheritVelocityModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(inheritVelocity, m_Curve, "InheritVelocityModule.m_Curve.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(inheritVelocity, m_Curve.minScalar, "InheritVelocityModule.m_Curve.minScalar",
                          kParticleStoredFloat),
};

// A share in either constant mode does not depend on age, so one evaluation at birth is final. A
// share in the other modes has to be evaluated again every step.
bool IsConstantShare(const MinMaxCurve& curve)
{
    const uint16_t mode = curve.GetEvaluatedMode();
    return mode == kMinMaxCurveConstant || mode == kMinMaxCurveRandomBetweenConstants;
}
} // namespace

void InheritVelocityModule::ResetToDefaults()
{
    enabled = false;
    m_Mode = kInheritVelocityAtBirth;
    m_Curve.Initialize(kMinMaxCurveConstant, 0.0f);
}

void InheritVelocityModule::Validate()
{
    m_Curve.SetScalar(std::min(std::max(m_Curve.scalar, -100000.0f), 100000.0f));
}

bool InheritVelocityModule::NeedsBirthVelocity() const
{
    // Mode 1 reads the emitter's present velocity from the state, and a constant share is used up
    // at birth, so neither needs the recorded channel.
    return enabled && m_Mode == kInheritVelocityAtBirth && !IsConstantShare(m_Curve);
}

void InheritVelocityModule::ApplyAtBirth(ParticleBuffer& buffer, size_t first, size_t end,
                                         const Vector3f& emitterVelocity) const
{
    if (!enabled || m_Mode != kInheritVelocityAtBirth || first >= end)
        return;
    // A curve share only records here. Update multiplies the record by the share at the particle's
    // current age.
    if (!IsConstantShare(m_Curve))
    {
        if (!buffer.hasBirthEmitterVelocity)
            return;
        for (size_t i = first; i < end; ++i)
        {
            buffer.birthEmitterVelocity.x[i] = emitterVelocity.x;
            buffer.birthEmitterVelocity.y[i] = emitterVelocity.y;
            buffer.birthEmitterVelocity.z[i] = emitterVelocity.z;
        }
        return;
    }
    // Time 0 serves every lane because a constant share ignores it. An emitter velocity of (4, 0,
    // 0) with share 0.5 adds 2 to velocity.x, once.
    ForEachParticleBlock(first, end,
                         [&](size_t block)
                         {
                             float t[4] = {0.0f, 0.0f, 0.0f, 0.0f}, r[4], share[4];
                             ParticleSeedRandoms(buffer, block, kInheritSalt, r);
                             EvaluateMinMaxCurve4(m_Curve, t, r, share);
                             // The last block may reach past end, and those lanes are not new
                             // particles of this call, so they are left alone.
                             for (size_t k = 0; k < 4 && block + k < end; ++k)
                             {
                                 const size_t i = block + k;
                                 buffer.velocity.x[i] += emitterVelocity.x * share[k];
                                 buffer.velocity.y[i] += emitterVelocity.y * share[k];
                                 buffer.velocity.z[i] += emitterVelocity.z * share[k];
                             }
                         });
}

void InheritVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                   ParticleBuffer& buffer, size_t first, size_t end) const
{
    // ApplyAtBirth makes no such test, so its caller has to know that the simulation is in world
    // space.
    if (settings.moveWithTransform != kParticleSimulationWorld)
        return;
    const bool current = m_Mode == kInheritVelocityCurrent;
    // ApplyAtBirth has already put a constant share into the stored velocity; adding it here as
    // well would count it again every step.
    if (!current && IsConstantShare(m_Curve))
        return;
    if (!current && !buffer.hasBirthEmitterVelocity)
        return;
    // All four lanes of a block are written, so the arrays need room up to the end of the last
    // block.
    ForEachParticleBlock(first, end,
                         [&](size_t block)
                         {
                             float t[4], r[4], share[4];
                             ParticleAgeTimes(buffer, block, t);
                             ParticleSeedRandoms(buffer, block, kInheritSalt, r);
                             EvaluateMinMaxCurve4(m_Curve, t, r, share);
                             for (size_t k = 0; k < 4; ++k)
                             {
                                 const size_t i = block + k;
                                 const Vector3f source = current ? state.emitterVelocity
                                                                 : Vector3f(buffer.birthEmitterVelocity.x[i],
                                                                            buffer.birthEmitterVelocity.y[i],
                                                                            buffer.birthEmitterVelocity.z[i]);
                                 // The sum goes into animatedVelocity, which InitialModule::Update
                                 // clears each step, so that update has to run first or this share
                                 // is lost. A source z of 10 with share 0.3 adds 3.
                                 buffer.animatedVelocity.x[i] += source.x * share[k];
                                 buffer.animatedVelocity.y[i] += source.y * share[k];
                                 buffer.animatedVelocity.z[i] += source.z * share[k];
                             }
                         });
}

// The row count is taken from the table, so a new row needs no change here.
InheritVelocityModulePropertyBindings::InheritVelocityModulePropertyBindings()
    : TableModulePropertyBindings(kInheritVelocityProperties,
                                  int32_t(sizeof(kInheritVelocityProperties) / sizeof(kInheritVelocityProperties[0])))
{
}
