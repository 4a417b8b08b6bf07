// Limit velocity and drag: the two stages, the checks of stored values and the property table.
#include "Modules/ParticleSystem/Modules/ClampVelocityModule.h"

#include <algorithm>
#include <cmath>

#include "Modules/ParticleSystem/Modules/ParticleCurveInputs.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleVelocitySpace.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

namespace
{
// Slows particles in two stages that run one after the other on blocks of four. The limit stage
// runs while dampen is above 0 and the drag stage while drag's scalar is not 0. Drag reads back
// the velocity the limit stage has just written, so swapping the stages changes the result. Each
// stage evaluates its curve at the particle's age, works out a new speed and stores it through
// TotalVelocity. Values are checked when the module is read, while those written later through the
// property table reach Update unchecked.
const uint32_t kLimitSalt = 0x13371337u;
// Each stage passes its own salt with the same particle seeds, so that a particle's random drag is
// not tied to its random limit.
const uint32_t kDragSalt = 0xA6790296u;
const float kPi = 3.1415927f;

// The ".scalar" rows bind the whole curve with a kind of their own, while the minScalar rows bind
// a plain float. separateAxis, inWorldSpace and the two drag multipliers have no row, so they
// cannot be driven from here.
const ParticlePropertyDescriptor kClampVelocityProperties[] = {
    PARTICLE_MODULE_FIELD(clampVelocity, enabled, "ClampVelocityModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(clampVelocity, x, "ClampVelocityModule.x.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(clampVelocity, x.minScalar, "ClampVelocityModule.x.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(clampVelocity, y, "ClampVelocityModule.y.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(clampVelocity, y.minScalar, "ClampVelocityModule.y.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(clampVelocity, z, "ClampVelocityModule.z.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(clampVelocity, z.minScalar, "ClampVelocityModule.z.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(clampVelocity, magnitude, "ClampVelocityModule.magnitude.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(clampVelocity, magnitude.minScalar, "ClampVelocityModule.magnitude.minScalar",
                          kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(clampVelocity, dampen, "ClampVelocityModule.dampen", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(clampVelocity, drag, "ClampVelocityModule.drag.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(clampVelocity, drag.minScalar, "ClampVelocityModule.drag.minScalar", kParticleStoredFloat),
};

// Gives 0 for 0, so an axis at rest stays at rest when the limit stage puts the sign back.
float Sign(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// Goes through SetScalar instead of assigning the field, because a curve keeps polynomials built
// from its scalar.
void ClampScalar(MinMaxCurve& curve, float lo, float hi)
{
    curve.SetScalar(std::min(std::max(curve.scalar, lo), hi));
}

// A view of one particle that holds a reference to the buffer, so it must not outlive it. Get
// returns a copy; later changes to that copy reach the particle through Set.
struct TotalVelocity
{
    ParticleBuffer& buffer;
    size_t i;
    Vector3f Get() const
    {
        return Vector3f(buffer.velocity.x[i] + buffer.animatedVelocity.x[i],
                        buffer.velocity.y[i] + buffer.animatedVelocity.y[i],
                        buffer.velocity.z[i] + buffer.animatedVelocity.z[i]);
    }
    // velocity becomes total - animatedVelocity, so that the step moves the particle at `total`.
    void Set(const Vector3f& total) const
    {
        // With velocity 3 and animatedVelocity 2 the total is 5; setting a total of 4 stores
        // velocity 2.
        buffer.velocity.x[i] = total.x - buffer.animatedVelocity.x[i];
        buffer.velocity.y[i] = total.y - buffer.animatedVelocity.y[i];
        buffer.velocity.z[i] = total.z - buffer.animatedVelocity.z[i];
    }
};
} // namespace

// With dampen and the drag scalar both 0, Update skips both stages, so a freshly reset module
// changes no velocity even when enabled.
void ClampVelocityModule::ResetToDefaults()
{
    enabled = false;
    separateAxis = false;
    inWorldSpace = false;
    multiplyDragByParticleSize = true;
    multiplyDragByParticleVelocity = true;
    dampen = 0.0f;
    drag.Initialize(kMinMaxCurveConstant, 0.0f);
}

void ClampVelocityModule::Validate()
{
    dampen = std::min(std::max(dampen, 0.0f), 1.0f);
    // Limits are compared with absolute speeds. A negative one would pull the result below zero
    // and turn the particle round.
    for (MinMaxCurve* c : {&x, &y, &z, &magnitude})
        c->SetScalar(std::max(c->scalar, 0.0f));
    // The lower bound matters most: a negative drag would add speed in the subtraction at the end
    // of Update.
    ClampScalar(drag, 0.0f, 100000.0f);
}

// The block callbacks read and write four particles from `block` on without testing `end`, so the
// buffer's arrays need storage for the whole last block.
void ClampVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                 ParticleBuffer& buffer, size_t first, size_t end, const float step[4]) const
{
    // A dampen written through the property table is not checked until the next read; it is used
    // within [0, 1] here, since a negative base would give powf's not-a-number.
    const float usedDampen = std::min(std::max(dampen, 0.0f), 1.0f);
    // Tests the raw dampen, so a negative value skips the stage just as 0 does.
    if (dampen > 0.0f)
    {
        float k[4];
        // Makes damping independent of the frame rate: dampen is the share of the excess removed
        // in 1/30 s. With dampen 0.5, a step of 1/60 gives k = 1 - 0.5^0.5, about 0.29, and two
        // such steps leave half of the excess, as one step of 1/30 does.
        for (size_t j = 0; j < 4; ++j)
            k[j] = 1.0f - powf(1.0f - usedDampen, 30.0f * step[j]);
        if (separateAxis)
        {
            // Fetched once for the whole range; when the two spaces agree, `differs` lets the loop
            // skip both matrix products.
            const VelocitySpaceMatrixPair pair = GetVelocitySpaceMatrixPair(settings, state, inWorldSpace);
            const MinMaxCurve* const limits[3] = {&x, &y, &z};
            ForEachParticleBlock(first, end,
                                 [&](size_t block)
                                 {
                                     // One row of randoms per axis, so that random limits on x, y
                                     // and z are drawn separately.
                                     float t[4], r[3][4], limit[3][4];
                                     ParticleAgeTimes(buffer, block, t);
                                     ParticleSeedRandoms3(buffer, block, kLimitSalt, r);
                                     for (int axis = 0; axis < 3; ++axis)
                                         EvaluateMinMaxCurve4(*limits[axis], t, r[axis], limit[axis]);
                                     for (size_t j = 0; j < 4; ++j)
                                     {
                                         const TotalVelocity total{buffer, block + j};
                                         Vector3f w = total.Get();
                                         if (pair.differs)
                                             w = pair.simulationToModule.MultiplyVector3(w);
                                         Vector3f c;
                                         for (int axis = 0; axis < 3; ++axis)
                                         {
                                             const float a = std::fabs(w[axis]);
                                             const float l = limit[axis][j];
                                             // Works on the absolute value and puts the sign back.
                                             // For -10 with limit 4 and k 0.5, a goes from 10 to 7
                                             // and the axis becomes -7. An axis within its limit
                                             // keeps its value.
                                             c[axis] = Sign(w[axis]) * (a > l ? a + k[j] * (l - a) : a);
                                         }
                                         // Must come before Set, which subtracts an
                                         // animatedVelocity held in simulation space.
                                         if (pair.differs)
                                             c = pair.moduleToSimulation.MultiplyVector3(c);
                                         total.Set(c);
                                     }
                                 });
        }
        else
            ForEachParticleBlock(first, end,
                                 [&](size_t block)
                                 {
                                     float t[4], r[4], limit[4];
                                     ParticleAgeTimes(buffer, block, t);
                                     ParticleSeedRandoms(buffer, block, kLimitSalt, r);
                                     EvaluateMinMaxCurve4(magnitude, t, r, limit);
                                     for (size_t j = 0; j < 4; ++j)
                                     {
                                         const TotalVelocity total{buffer, block + j};
                                         const Vector3f w = total.Get();
                                         const float q = Dot(w, w);
                                         const float speed = ParticleSpeedFromSquared(q);
                                         // Speed 10 with limit 4 and k 0.25 becomes 8.5; the
                                         // direction is kept, unlike with separate axes.
                                         const float slowed =
                                             speed > limit[j] ? speed + k[j] * (limit[j] - speed) : speed;
                                         // Avoids dividing by a speed near zero. The total then
                                         // becomes exactly zero, which Set stores as velocity =
                                         // -animatedVelocity.
                                         const Vector3f direction = q > 1e-30f ? w / speed : Vector3f(0, 0, 0);
                                         total.Set(direction * slowed);
                                     }
                                 });
    }
    // Leaves the whole function, which works because drag is the last stage; a stage added below
    // would be skipped too.
    if (drag.scalar == 0.0f)
        return;
    const bool current = buffer.hasCurrentSize;
    ForEachParticleBlock(first, end,
                         [&](size_t block)
                         {
                             float t[4], r[4], d[4];
                             ParticleAgeTimes(buffer, block, t);
                             ParticleSeedRandoms(buffer, block, kDragSalt, r);
                             EvaluateMinMaxCurve4(drag, t, r, d);
                             for (size_t j = 0; j < 4; ++j)
                             {
                                 const size_t i = block + j;
                                 const TotalVelocity total{buffer, i};
                                 const Vector3f w = total.Get();
                                 const float q = Dot(w, w);
                                 const float speed = ParticleSpeedFromSquared(q);
                                 float factor = d[j];
                                 if (multiplyDragByParticleSize)
                                 {
                                     // Uses the size after this update's size changes when the
                                     // buffer has one, otherwise the base size. With 3D sizes the
                                     // largest axis counts; without them y and z are not read.
                                     float s = current ? buffer.currentSize.x[i] : buffer.size.x[i];
                                     if (buffer.hasSize3D)
                                         s = std::max({s, current ? buffer.currentSize.y[i] : buffer.size.y[i],
                                                       current ? buffer.currentSize.z[i] : buffer.size.z[i]});
                                     const float half = s * 0.5f;
                                     // The area of a disc with the size as its diameter: size 2
                                     // gives half 1 and multiplies the drag by about 3.14.
                                     factor *= kPi * half * half;
                                 }
                                 // q is the squared speed, so drag 0.1 at speed 10 becomes 10 per
                                 // second, and a step of 0.02 takes off 0.2.
                                 if (multiplyDragByParticleVelocity)
                                     factor *= q;
                                 // The floor at 0 lets a long step or strong drag stop the
                                 // particle instead of sending it backwards.
                                 const float slowed = std::max(speed - step[j] * factor, 0.0f);
                                 // The same cutoff as in the limit stage, put on the speed instead
                                 // of its square: 1e-15 squared is 1e-30.
                                 const Vector3f direction = speed > 1e-15f ? w / speed : Vector3f(0, 0, 0);
                                 total.Set(direction * slowed);
                             }
                         });
}

ClampVelocityModulePropertyBindings::ClampVelocityModulePropertyBindings()
    : TableModulePropertyBindings(kClampVelocityProperties,
                                  int32_t(sizeof(kClampVelocityProperties) / sizeof(kClampVelocityProperties[0])))
{
}
