// Force over lifetime: the step update, the closed form, the displacement box and the property table.
#include "Modules/ParticleSystem/Modules/ForceModule.h"

#include "Modules/ParticleSystem/Modules/ParticleAxisCurves.h"
#include "Modules/ParticleSystem/Modules/ParticleCurveInputs.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleVelocitySpace.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

namespace
{
// Shared by Update and UpdateClosedForm, so a particle draws the same three random values from its
// seed in both. Using different salts would make the two disagree for curves with a random range.
const uint32_t kForceSalt = 0x12460F3Bu;

// `inWorldSpace` has no row, so it cannot be animated through these bindings.
const ParticlePropertyDescriptor kForceProperties[] = {
    PARTICLE_MODULE_FIELD(force, enabled, "ForceModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(force, x, "ForceModule.x.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(force, x.minScalar, "ForceModule.x.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(force, y, "ForceModule.y.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(force, y.minScalar, "ForceModule.y.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(force, z, "ForceModule.z.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(force, z.minScalar, "ForceModule.z.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(force, randomizePerFrame, "ForceModule.randomizePerFrame", kParticleStoredBool),
};
} // namespace

// Three constant zero curves mean that switching the module on changes no velocity until a curve
// is set. The state of `frameRandom` is left alone; SeedFrameRandom sets it.
void ForceModule::ResetToDefaults()
{
    enabled = false;
    for (MinMaxCurve* c : {&x, &y, &z})
        c->Initialize(kMinMaxCurveConstant, 0.0f);
    inWorldSpace = false;
    randomizePerFrame = false;
}

// Treats the curves' values as accelerations: each is multiplied by the lane's step, turned by the
// matrix and added to the velocity. A constant 2 on x with a step of 0.5 and an identity matrix
// adds 1 to x. Positions are not touched here.
void ForceModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                         ParticleBuffer& buffer, size_t first, size_t end, const float step[4]) const
{
    const Matrix3x3f m = GetVelocitySpaceMatrix(settings, state, inWorldSpace);
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    ForEachParticleBlock(first, end,
                         [&](size_t block)
                         {
                             float t[4], r[3][4], a[3][4];
                             ParticleAgeTimes(buffer, block, t);
                             // Fresh values are drawn for every block on every call, so the
                             // outcome depends on how many blocks were handled before and in which
                             // order. Seeded values instead stay with the particle, which keeps
                             // its place between the two curves for life.
                             if (randomizePerFrame)
                                 for (int axis = 0; axis < 3; ++axis)
                                     frameRandom.NextFloat(r[axis]);
                             else
                                 ParticleSeedRandoms3(buffer, block, kForceSalt, r);
                             EvaluateAxisCurves4(curves, t, r, a);
                             for (size_t k = 0; k < 4; ++k)
                             {
                                 const size_t i = block + k;
                                 AddMatrixVector(m, a[0][k] * step[k], a[1][k] * step[k], a[2][k] * step[k],
                                                 buffer.velocity.x[i], buffer.velocity.y[i], buffer.velocity.z[i]);
                             }
                         });
}

// Applies the force of a particle's whole age at once, to velocity and position, instead of step
// by step. It adds to what the buffer holds, so a second call on the same particles would count
// the force twice. The randoms come from the particle seeds even when `randomizePerFrame` is set,
// as per-step draws have no closed form.
void ForceModule::UpdateClosedForm(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                   ParticleBuffer& buffer) const
{
    const Matrix3x3f m = GetVelocitySpaceMatrix(settings, state, inWorldSpace);
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    MinMaxCurveIntegrals once[3], twice[3];
    // The single integrals give the velocity change and the double ones the displacement. If
    // either set cannot be built, the method returns before touching a particle.
    if (!BuildAxisIntegrals(curves, false, once) || !BuildAxisIntegrals(curves, true, twice))
        return;
    const size_t count = buffer.GetParticleCount();
    ForEachParticleBlock(0, count,
                         [&](size_t block)
                         {
                             float t[4], r[3][4], dv[3][4], dp[3][4];
                             ParticleAgeTimes(buffer, block, t);
                             ParticleSeedRandoms3(buffer, block, kForceSalt, r);
                             for (int axis = 0; axis < 3; ++axis)
                             {
                                 once[axis].Evaluate4(t, r[axis], dv[axis]);
                                 twice[axis].Evaluate4(t, r[axis], dp[axis]);
                             }
                             // Lanes past the last particle are left unchanged: with 6 particles,
                             // the second block writes only indices 4 and 5.
                             for (size_t k = 0; k < 4 && block + k < count; ++k)
                             {
                                 const size_t i = block + k;
                                 // The integrals run over age as a fraction of the lifetime, so
                                 // velocity needs one factor of lifetime and position two.
                                 // Constant force 2, lifetime 4, half the life gone: 2 * 0.5 * 4 =
                                 // 4 for velocity, and 2 * 0.125 * 16 = 4 for position, the same
                                 // as half of 2 times 2 seconds squared.
                                 const float lifetime = ParticleRefinedReciprocal(buffer.inverseStartLifetime[i]);
                                 const float squared = lifetime * lifetime;
                                 AddMatrixVector(m, dv[0][k] * lifetime, dv[1][k] * lifetime, dv[2][k] * lifetime,
                                                 buffer.velocity.x[i], buffer.velocity.y[i], buffer.velocity.z[i]);
                                 AddMatrixVector(m, dp[0][k] * squared, dp[1][k] * squared, dp[2][k] * squared,
                                                 buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
                             }
                         });
}

// `lo` and `hi` are outputs, filled by the shared helper from the same three curves that the
// updates use. One lifetime stands for all particles, so the caller has to pass one that covers
// them.
void ForceModule::CalculateDisplacementBounds(Vector3f& lo, Vector3f& hi, const Matrix4x4f& worldToLocal,
                                              float lifetime) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    AxisCurvesDisplacementBox(curves, true, inWorldSpace, worldToLocal, lifetime, lo, hi);
}

// Restarts the per-frame sequence from the system's seed, so equal seeds followed by the same
// order of Update calls repeat the same forces. It has no effect on the seeded path.
void ForceModule::SeedFrameRandom(const ParticleSystemSettings& settings)
{
    frameRandom.Seed(settings.randomSeed);
}

// The base class receives the table's address and its row count, here 8, taken from the array's
// size.
ForceModulePropertyBindings::ForceModulePropertyBindings()
    : TableModulePropertyBindings(kForceProperties, int32_t(sizeof(kForceProperties) / sizeof(kForceProperties[0])))
{
}
