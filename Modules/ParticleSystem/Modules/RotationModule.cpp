// The rotation modules: angular velocity over lifetime and by speed, the closed form, and their
// property tables.
#include "Modules/ParticleSystem/Modules/RotationModule.h"

#include <emmintrin.h>

#include "Modules/ParticleSystem/Modules/ParticleCurveInputs.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

namespace
{
const uint32_t kRotationSignSalt = 0xFF2BB1A4u;
const uint32_t kRotationSalt = 0x6AED452Eu;
const uint32_t kRotationBySpeedSalt = 0xDEC4AEA1u;
const float kQuarterPi = 0.7853982f;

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
    if (!buffer.hasAngularVelocity)
        return;
    struct Axis
    {
        const MinMaxCurve* curve;
        ParticleFloatArray* target;
    };
    Axis axes[3];
    int count = 0;
    if (module.separateAxes && buffer.hasRotation3D)
    {
        axes[count++] = {&module.x, &buffer.angularVelocity.x};
        axes[count++] = {&module.y, &buffer.angularVelocity.y};
    }
    axes[count++] = {&module.curve, &buffer.angularVelocity.z};
    for (int a = 0; a < count; ++a)
    {
        float* target = axes[a].target->data();
        ForEachParticleBlock(first, end,
                             [&](size_t block)
                             {
                                 float t[4], r[4], v[4], sign[4];
                                 times(block, t);
                                 ParticleSeedRandoms(buffer, block, salt, r);
                                 Signs(buffer, block, threshold, sign);
                                 EvaluateMinMaxCurve4(*axes[a].curve, t, r, v);
                                 for (size_t k = 0; k < 4; ++k)
                                     target[block + k] += sign[k] * v[k];
                             });
    }
}

// 1 / x from the reciprocal estimate refined by two Newton-Raphson steps.
float RefinedReciprocal(float x)
{
    float q = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
    q = q * (2.0f - x * q);
    q = q * (2.0f - x * q);
    return q;
}

// The integral of a curve from 0 to each age; false for a curve form without one.
bool CurveIntegrals(const MinMaxCurve& curve, const float a[4], const float r[4], float out[4])
{
    switch (curve.GetEvaluatedMode())
    {
    case kMinMaxCurveConstant:
        for (size_t k = 0; k < 4; ++k)
            out[k] = a[k] * curve.scalar;
        return true;
    case kMinMaxCurveRandomBetweenConstants:
        for (size_t k = 0; k < 4; ++k)
            out[k] = a[k] * (curve.minScalar + r[k] * (curve.scalar - curve.minScalar));
        return true;
    default:
        break;
    }
    float upper[4], lower[4];
    if (curve.IsPolynomialReady())
    {
        MinMaxPolynomialPair pair;
        pair.Assign(curve);
        pair.Integrate();
        for (size_t k = 0; k < 4; ++k)
        {
            upper[k] = pair.upper.EvaluateIntegral(a[k]);
            lower[k] = pair.lower.EvaluateIntegral(a[k]);
        }
    }
    else if (curve.FitsSegmentedPolynomial())
    {
        MinMaxSegmentedPair pair;
        pair.Build(curve);
        pair.Integrate();
        pair.upper.EvaluateIntegral4(a, upper);
        pair.lower.EvaluateIntegral4(a, lower);
    }
    else
        return false;
    const bool mixed = curve.GetEvaluatedMode() == kMinMaxCurveRandomBetweenCurves;
    for (size_t k = 0; k < 4; ++k)
        out[k] = mixed ? lower[k] + r[k] * (upper[k] - lower[k]) : upper[k];
    return true;
}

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

void RotationModule::ResetToDefaults()
{
    enabled = false;
    ResetCurves(x, y, curve);
    separateAxes = false;
}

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
        ForEachParticleBlock(0, particles,
                             [&](size_t block)
                             {
                                 float age[4], r[4], sign[4], integral[4];
                                 ParticleAgeTimes(buffer, block, age);
                                 ParticleSeedRandoms(buffer, block, kRotationSalt, r);
                                 Signs(buffer, block, threshold, sign);
                                 if (!CurveIntegrals(*axes[a].curve, age, r, integral))
                                     return;
                                 for (size_t k = 0; k < 4 && block + k < particles; ++k)
                                 {
                                     const float lifetime = RefinedReciprocal(buffer.inverseStartLifetime[block + k]);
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

void RotationBySpeedModule::Validate()
{
    range.y = std::max(range.y, range.x + 0.001f);
}

void RotationBySpeedModule::Update(ParticleBuffer& buffer, float threshold, size_t first, size_t end) const
{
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
