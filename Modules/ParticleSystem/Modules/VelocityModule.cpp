// Velocity over lifetime: the step update, the closed form, the displacement box and the property table.
#include "Modules/ParticleSystem/Modules/VelocityModule.h"

#include "Modules/ParticleSystem/Modules/ParticleAxisCurves.h"
#include "Modules/ParticleSystem/Modules/ParticleCurveInputs.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleVelocitySpace.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

namespace
{
// Update and UpdateClosedForm share this salt, so a particle draws the same three randoms
// whichever way it is simulated.
const uint32_t kVelocitySalt = 0xE0FBD834u;

// The scalar rows name the whole curve and the minScalar rows name the float itself, so the stored
// kind in the last column has to match what its row points at.
const ParticlePropertyDescriptor kVelocityProperties[] = {
    PARTICLE_MODULE_FIELD(velocity, enabled, "VelocityModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(velocity, x, "VelocityModule.x.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(velocity, x.minScalar, "VelocityModule.x.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(velocity, y, "VelocityModule.y.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(velocity, y.minScalar, "VelocityModule.y.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(velocity, z, "VelocityModule.z.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(velocity, z.minScalar, "VelocityModule.z.minScalar", kParticleStoredFloat),
};
} // namespace

void VelocityModule::ResetToDefaults()
{
    enabled = false;
    for (MinMaxCurve* c : {&x, &y, &z})
        c->Initialize(kMinMaxCurveConstant, 0.0f);
    inWorldSpace = false;
}

void VelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                            ParticleBuffer& buffer, size_t first, size_t end) const
{
    // The matrix is fetched once for the whole range: the curves give velocities in the module's
    // own space, and it turns them into the space the particles are simulated in.
    const Matrix3x3f m = GetVelocitySpaceMatrix(settings, state, inWorldSpace);
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    ForEachParticleBlock(first, end,
                         [&](size_t block)
                         {
                             float t[4], r[3][4], v[3][4];
                             // Age and seed are all that selects a velocity, so nothing is stored
                             // per particle between steps.
                             ParticleAgeTimes(buffer, block, t);
                             ParticleSeedRandoms3(buffer, block, kVelocitySalt, r);
                             EvaluateAxisCurves4(curves, t, r, v);
                             // All four lanes are written, also those past `end` in the last
                             // block, so the arrays must have room up to a full block.
                             for (size_t k = 0; k < 4; ++k)
                             {
                                 const size_t i = block + k;
                                 // Adds to animatedVelocity and does not replace it, so
                                 // contributions already there in this step remain.
                                 AddMatrixVector(m, v[0][k], v[1][k], v[2][k], buffer.animatedVelocity.x[i],
                                                 buffer.animatedVelocity.y[i], buffer.animatedVelocity.z[i]);
                             }
                         });
}

// The displacement since birth is added to position, so each particle has to arrive here without
// it. A second call on the same positions would count the whole path twice.
void VelocityModule::UpdateClosedForm(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                      ParticleBuffer& buffer) const
{
    const Matrix3x3f m = GetVelocitySpaceMatrix(settings, state, inWorldSpace);
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    MinMaxCurveIntegrals integrals[3];
    // False when the curves cannot be integrated exactly. The positions are then left alone and
    // only the velocity is added.
    const bool integrable = BuildAxisIntegrals(curves, false, integrals);
    const size_t count = buffer.GetParticleCount();
    ForEachParticleBlock(0, count,
                         [&](size_t block)
                         {
                             float t[4], r[3][4], v[3][4], d[3][4];
                             ParticleAgeTimes(buffer, block, t);
                             ParticleSeedRandoms3(buffer, block, kVelocitySalt, r);
                             EvaluateAxisCurves4(curves, t, r, v);
                             for (int axis = 0; axis < 3; ++axis)
                                 integrals[axis].Evaluate4(t, r[axis], d[axis]);
                             // Unlike Update, this stops at the particle count, so padding lanes
                             // get neither displacement nor velocity.
                             for (size_t k = 0; k < 4 && block + k < count; ++k)
                             {
                                 const size_t i = block + k;
                                 if (integrable)
                                 {
                                     // The integral runs over normalised age, so multiplying by
                                     // the lifetime turns it into distance. A constant velocity of
                                     // 2 at half of a 4 second life gives 2 * 0.5 = 1, times 4 = 4
                                     // units, the same as 2 units per second for 2 seconds.
                                     const float lifetime = 1.0f / buffer.inverseStartLifetime[i];
                                     AddMatrixVector(m, d[0][k] * lifetime, d[1][k] * lifetime, d[2][k] * lifetime,
                                                     buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
                                 }
                                 // Added whether or not the curves were integrable, so
                                 // animatedVelocity matches what Update would add at the same age.
                                 AddMatrixVector(m, v[0][k], v[1][k], v[2][k], buffer.animatedVelocity.x[i],
                                                 buffer.animatedVelocity.y[i], buffer.animatedVelocity.z[i]);
                             }
                         });
}

// Works from the curves and the lifetime without looking at the buffer, so the box does not depend
// on which particles are alive.
void VelocityModule::CalculateDisplacementBounds(Vector3f& lo, Vector3f& hi, const Matrix4x4f& worldToLocal,
                                                 float lifetime) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    AxisCurvesDisplacementBox(curves, false, inWorldSpace, worldToLocal, lifetime, lo, hi);
}

VelocityModulePropertyBindings::VelocityModulePropertyBindings()
    : TableModulePropertyBindings(kVelocityProperties,
                                  int32_t(sizeof(kVelocityProperties) / sizeof(kVelocityProperties[0])))
{
}
