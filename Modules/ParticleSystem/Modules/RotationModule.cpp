// The rotation modules: angular velocity over lifetime and by speed, the closed form, and their
// property tables.
#include "Modules/ParticleSystem/Modules/RotationModule.h"

#include "Modules/ParticleSystem/Modules/ParticleCurveInputs.h"
#include "Modules/ParticleSystem/Modules/ParticleCurveIntegrals.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

namespace
{
// Both modules draw the turn direction with this one salt, so a particle turns the same way over
// its lifetime and by its speed. The two salts below keep the draws between curve limits separate
// for each module.
const uint32_t kRotationSignSalt = 0xFF2BB1A4u;
// Update and UpdateClosedForm must share this salt: it fixes the random value that places a
// particle between its two curve limits, and the closed form must follow the same curve as the
// stepped velocity.
const uint32_t kRotationSalt = 0x6AED452Eu;
const uint32_t kRotationBySpeedSalt = 0xDEC4AEA1u;
const float kQuarterPi = 0.7853982f;

// Both modules' defaults come from here, so a change to a starting curve reaches each of them.
void ResetCurves(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& curve)
{
    x.Initialize(kMinMaxCurveConstant, 0.0f);
    y.Initialize(kMinMaxCurveConstant, 0.0f);
    curve.Initialize(kMinMaxCurveConstant, kQuarterPi);
}

void Signs(const ParticleBuffer& buffer, size_t block, float threshold, float sign[4])
{
    for (size_t k = 0; k < 4; ++k)
        sign[k] = ParticleRandom01(buffer.randomSeed[block + k], kRotationSignSalt) > threshold ? 1.0f : -1.0f;
}

// The driven axes: z by `curve`, and with separate axes x by `x` and y by `y` where the buffer keeps
// them.
template <class Module, class Times>
void AddAngularVelocity(const Module& module, ParticleBuffer& buffer, float threshold, size_t first, size_t end,
                        uint32_t salt, Times&& times)
{
    // Without the angular velocity arrays there is nothing to add to, so the whole call does
    // nothing.
    if (!buffer.hasAngularVelocity)
        return;
    struct Axis
    {
        const MinMaxCurve* curve;
        ParticleFloatArray* target;
    };
    Axis axes[3];
    int count = 0;
    // With separateAxes off, or no 3D rotation in the buffer, the x and y curves are ignored and
    // only z is driven.
    if (module.separateAxes && buffer.hasRotation3D)
    {
        axes[count++] = {&module.x, &buffer.angularVelocity.x};
        axes[count++] = {&module.y, &buffer.angularVelocity.y};
    }
    axes[count++] = {&module.curve, &buffer.angularVelocity.z};
    for (int a = 0; a < count; ++a)
    {
        float* target = axes[a].target->data();
        // The random values and signs are drawn again for each axis but with the same seeds and
        // salts, so a particle has one blend and one direction shared by its x, y and z curves.
        ForEachParticleBlock(first, end,
                             [&](size_t block)
                             {
                                 float t[4], r[4], v[4], sign[4];
                                 times(block, t);
                                 ParticleSeedRandoms(buffer, block, salt, r);
                                 Signs(buffer, block, threshold, sign);
                                 EvaluateMinMaxCurve4(*axes[a].curve, t, r, v);
                                 // Adding keeps what other contributors have already put into the
                                 // angular velocity, so a second call over the same range in one
                                 // step would count this module twice. All four lanes are written,
                                 // so the target needs storage to the end of the last block.
                                 for (size_t k = 0; k < 4; ++k)
                                     target[block + k] += sign[k] * v[k];
                             });
    }
}

// The scalar rows bind the whole curve through the curve scalar kind, while the minScalar rows
// bind the float member directly. The bindings constructor takes its count from the array size, so
// adding a row needs no other count changed in this file.
const ParticlePropertyDescriptor kRotationProperties[] = {
    PARTICLE_MODULE_FIELD(rotation, enabled, "RotationModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(rotation, x, "RotationModule.x.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(rotation, x.minScalar, "RotationModule.x.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(rotation, y, "RotationModule.y.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(rotation, y.minScalar, "RotationModule.y.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(rotation, curve, "RotationModule.curve.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(rotation, curve.minScalar, "RotationModule.curve.minScalar", kParticleStoredFloat),
};

const ParticlePropertyDescriptor kRotationBySpeedProperties[] = {
    PARTICLE_MODULE_FIELD(rotationBySpeed, enabled, "RotationBySpeedModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(rotationBySpeed, x, "RotationBySpeedModule.x.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(rotationBySpeed, x.minScalar, "RotationBySpeedModule.x.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(rotationBySpeed, y, "RotationBySpeedModule.y.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(rotationBySpeed, y.minScalar, "RotationBySpeedModule.y.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(rotationBySpeed, curve, "RotationBySpeedModule.curve.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(rotationBySpeed, curve.minScalar, "RotationBySpeedModule.curve.minScalar",
                          kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(rotationBySpeed, range.x, "RotationBySpeedModule.range.x", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(rotationBySpeed, range.y, "RotationBySpeedModule.range.y", kParticleStoredFloat),
};
} // namespace

// The constructor relies on this to give separateAxes its first value, since the member has no
// initialiser. A new plain field needs a line here as well.
void RotationModule::ResetToDefaults()
{
    enabled = false;
    ResetCurves(x, y, curve);
    separateAxes = false;
}

// The curve time is the particle's age, and the sign and axis handling is shared with the by-speed
// module through AddAngularVelocity.
void RotationModule::Update(ParticleBuffer& buffer, float threshold, size_t first, size_t end) const
{
    AddAngularVelocity(*this, buffer, threshold, first, end, kRotationSalt,
                       [&buffer](size_t block, float t[4]) { ParticleAgeTimes(buffer, block, t); });
}

void RotationModule::UpdateClosedForm(ParticleBuffer& buffer, float threshold) const
{
    struct Axis
    {
        const MinMaxCurve* curve;
        ParticleFloatArray* target;
    };
    Axis axes[3];
    int count = 0;
    if (separateAxes && buffer.hasRotation3D)
    {
        axes[count++] = {&x, &buffer.rotation.x};
        axes[count++] = {&y, &buffer.rotation.y};
    }
    axes[count++] = {&curve, &buffer.rotation.z};
    const size_t particles = buffer.GetParticleCount();
    for (int a = 0; a < count; ++a)
    {
        float* target = axes[a].target->data();
        MinMaxCurveIntegrals integrals;
        // An axis whose curve cannot be integrated adds no rotation, and the remaining axes are
        // still handled.
        if (!integrals.Build(*axes[a].curve, false))
            continue;
        ForEachParticleBlock(0, particles,
                             [&](size_t block)
                             {
                                 float age[4], r[4], sign[4], integral[4];
                                 ParticleAgeTimes(buffer, block, age);
                                 ParticleSeedRandoms(buffer, block, kRotationSalt, r);
                                 Signs(buffer, block, threshold, sign);
                                 integrals.Evaluate4(age, r, integral);
                                 // The inputs are computed for the full block, but the loop stops
                                 // at the particle count, so slots past the last particle keep
                                 // their rotation and their inverse lifetime is not inverted.
                                 for (size_t k = 0; k < 4 && block + k < particles; ++k)
                                 {
                                     // The buffer holds the inverse of the start lifetime, so it
                                     // is inverted back here. The factor turns an integral over
                                     // the age fraction into one over seconds.
                                     const float lifetime =
                                         ParticleRefinedReciprocal(buffer.inverseStartLifetime[block + k]);
                                     target[block + k] += lifetime * sign[k] * integral[k];
                                 }
                             });
    }
}

void RotationBySpeedModule::ResetToDefaults()
{
    enabled = false;
    ResetCurves(x, y, curve);
    separateAxes = false;
    range = Vector2f(0.0f, 1.0f);
}

// Keeps the range from being empty or reversed before it is turned into a scale and offset: (2, 1)
// becomes (2, 2.001). The lower end is left as it is and only the upper one moves.
void RotationBySpeedModule::Validate()
{
    range.y = std::max(range.y, range.x + 0.001f);
}

void RotationBySpeedModule::Update(ParticleBuffer& buffer, float threshold, size_t first, size_t end) const
{
    // The scale and offset depend only on the range, so they are worked out once per call and
    // captured by the callback that runs for each block.
    const ParticleSpeedRange speed = RangeToScaleOffset(range, true);
    AddAngularVelocity(*this, buffer, threshold, first, end, kRotationBySpeedSalt,
                       [&](size_t block, float t[4]) { ParticleSpeedTimes(buffer, block, speed, t); });
}

RotationModulePropertyBindings::RotationModulePropertyBindings()
    : TableModulePropertyBindings(kRotationProperties,
                                  int32_t(sizeof(kRotationProperties) / sizeof(kRotationProperties[0])))
{
}

RotationBySpeedModulePropertyBindings::RotationBySpeedModulePropertyBindings()
    : TableModulePropertyBindings(kRotationBySpeedProperties,
                                  int32_t(sizeof(kRotationBySpeedProperties) / sizeof(kRotationBySpeedProperties[0])))
{
}
