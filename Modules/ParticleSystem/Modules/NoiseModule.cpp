// Noise: defaults, checks of stored values, the scroll and the update through the kernels, the size
// factor and the property table.
#include "Modules/ParticleSystem/Modules/NoiseModule.h"

#include <algorithm>

#include "Modules/ParticleSystem/Modules/NoiseKernels.h"
#include "Modules/ParticleSystem/Modules/ParticleCurveInputs.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Log/LogMessage.h"

namespace
{
const uint32_t kSizeSalt = 0x38683AAFu;

// Each use yields two table rows, the curve's scalar and its minScalar, with no trailing comma, so
// the use supplies it. The path must be a string literal, since it is joined to its neighbours by
// literal concatenation.
#define NOISE_CURVE(name, path)                                                                                        \
    PARTICLE_MODULE_FIELD(noise, name, "NoiseModule." path ".scalar", kParticleStoredCurveScalar),                     \
        PARTICLE_MODULE_FIELD(noise, name.minScalar, "NoiseModule." path ".minScalar", kParticleStoredFloat)

// Ten curves at two rows each plus five single values make the 25 paths. The octave count,
// quality, separateAxes and remapEnabled have no row here.
const ParticlePropertyDescriptor kNoiseProperties[] = {
    PARTICLE_MODULE_FIELD(noise, enabled, "NoiseModule.enabled", kParticleStoredBool),
    NOISE_CURVE(strength, "strength"),
    NOISE_CURVE(strengthY, "strengthY"),
    NOISE_CURVE(strengthZ, "strengthZ"),
    PARTICLE_MODULE_FIELD(noise, frequency, "NoiseModule.frequency", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(noise, damping, "NoiseModule.damping", kParticleStoredBoolNonZero),
    PARTICLE_MODULE_FIELD(noise, octaveMultiplier, "NoiseModule.octaveMultiplier", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(noise, octaveScale, "NoiseModule.octaveScale", kParticleStoredFloat),
    NOISE_CURVE(scrollSpeed, "scrollSpeed"),
    NOISE_CURVE(remap, "remap"),
    NOISE_CURVE(remapY, "remapY"),
    NOISE_CURVE(remapZ, "remapZ"),
    NOISE_CURVE(positionAmount, "positionAmount"),
    NOISE_CURVE(rotationAmount, "rotationAmount"),
    NOISE_CURVE(sizeAmount, "sizeAmount"),
};
#undef NOISE_CURVE

// The curve form, scalar 1, the straight line from -1 at 0 to 1 at 1.
void ResetRemap(MinMaxCurve& curve)
{
    curve.Initialize(kMinMaxCurveCurve, 1.0f);
    Keyframe keys[2] = {Keyframe(0.0f, -1.0f), Keyframe(1.0f, 1.0f)};
    // Both tangents equal the rise over the run, (1 - -1) / (1 - 0) = 2, which makes the cubic
    // between the keys a straight line: 0.25 maps to -0.5.
    for (Keyframe& key : keys)
        key.inSlope = key.outSlope = 2.0f;
    curve.GetOrCreateMaxCurve().Assign(keys, keys + 2);
    // Comes after the keys and their slopes are in place, because the polynomials are built from
    // them.
    curve.BuildPolynomials();
}

template <class T> T Clamp(T v, T lo, T hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

// The constructor relies on this for the first values of the plain members, which have no
// initialisers, so a new field must be set here too.
void NoiseModule::ResetToDefaults()
{
    enabled = false;
    for (MinMaxCurve* c : {&strength, &strengthY, &strengthZ, &positionAmount})
        c->Initialize(kMinMaxCurveConstant, 1.0f);
    // Zero amounts keep a newly enabled module from changing sizes: UpdateSize returns early on a
    // zero scalar.
    for (MinMaxCurve* c : {&scrollSpeed, &rotationAmount, &sizeAmount})
        c->Initialize(kMinMaxCurveConstant, 0.0f);
    for (MinMaxCurve* c : {&remap, &remapY, &remapZ})
        ResetRemap(*c);
    frequency = 0.5f;
    separateAxes = false;
    damping = true;
    octaves = 1;
    octaveMultiplier = 0.5f;
    octaveScale = 2.0f;
    quality = 2;
    scrollOffset = 0.0f;
    remapEnabled = false;
}

// Runs after a reading Transfer, except a remap. The position, rotation and size amounts keep
// their stored values.
void NoiseModule::Validate()
{
    for (MinMaxCurve* c : {&strength, &strengthY, &strengthZ, &scrollSpeed, &remap, &remapY, &remapZ})
        c->SetScalar(Clamp(c->scalar, -100000.0f, 100000.0f));
    // The lower bound stays above zero because damping divides by the frequency.
    frequency = Clamp(frequency, 0.0001f, 100000.0f);
    octaves = Clamp(octaves, 1, 4);
    octaveMultiplier = Clamp(octaveMultiplier, 0.0f, 1.0f);
    octaveScale = Clamp(octaveScale, 1.0f, 4.0f);
    // Keeps a loaded quality within what RunNoiseJobs accepts.
    quality = Clamp(quality, 0, 2);
}

void NoiseModule::Update(const ParticleSystemSettings& settings, ParticleBuffer& buffer, size_t first, size_t end,
                         const float step[4], bool advanceScroll, float systemTime) const
{
    // Must precede the jobs, which read scrollOffset; this is the only write during an update.
    // Without advanceScroll the field stays where it is.
    if (advanceScroll)
    {
        const float t = systemTime / settings.lengthInSec;
        // The scroll is one value for the whole system, so all four lanes get the same time and a
        // fixed blend factor of 1, and only lane 0 is used.
        const float times[4] = {t, t, t, t};
        const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float speed[4];
        EvaluateMinMaxCurve4(scrollSpeed, times, ones, speed);
        // With a step of 0.02 and a speed of 0.5 the field moves on by 0.01.
        scrollOffset += step[0] * speed[0];
    }
    // The call waits for its jobs, so the particles are finished on return. On failure they are
    // untouched, though the scroll has already advanced.
    if (!RunNoiseJobs(*this, buffer, settings, first, end, step))
        ErrorString("Unexpected number of dimensions passed to particle noise");
}

void NoiseModule::UpdateSize(ParticleBuffer& buffer, bool sizeWritten, size_t first, size_t end) const
{
    if (sizeAmount.scalar == 0.0f || !buffer.hasNoiseImpulse || !buffer.hasCurrentSize)
        return;
    // Without 3D sizes only x is read and written.
    const int axes = buffer.hasSize3D ? 3 : 1;
    // Starting from the birth size when no size module wrote in this pass keeps the factor from
    // compounding: 1.1 applied to its own result would give 1.21 on the second pass.
    ParticleFloatArray* const sources[3] = {sizeWritten ? &buffer.currentSize.x : &buffer.size.x,
                                            sizeWritten ? &buffer.currentSize.y : &buffer.size.y,
                                            sizeWritten ? &buffer.currentSize.z : &buffer.size.z};
    ParticleFloatArray* const targets[3] = {&buffer.currentSize.x, &buffer.currentSize.y, &buffer.currentSize.z};
    const ParticleFloatArray* const noise[3] = {&buffer.noiseImpulse.x, &buffer.noiseImpulse.y, &buffer.noiseImpulse.z};
    ForEachParticleBlock(first, end,
                         [&](size_t block)
                         {
                             float t[4], r[4], a[4];
                             ParticleAgeTimes(buffer, block, t);
                             ParticleSeedRandoms(buffer, block, kSizeSalt, r);
                             // One amount per particle serves all its axes; only the noise differs
                             // between them.
                             EvaluateMinMaxCurve4(sizeAmount, t, r, a);
                             for (int axis = 0; axis < axes; ++axis)
                                 for (size_t k = 0; k < 4; ++k)
                                 {
                                     const size_t i = block + k;
                                     // An amount of 1 with noise -0.6 gives 0.7; an amount of 4
                                     // with noise -0.8 gives -0.6, which is held at 0 so that the
                                     // factor cannot flip the size's sign.
                                     const float factor = std::max(0.0f, 1.0f + 0.5f * a[k] * (*noise[axis])[i]);
                                     (*targets[axis])[i] = (*sources[axis])[i] * factor;
                                 }
                         });
}

// The row count is taken from the table itself, so added rows are picked up here.
NoiseModulePropertyBindings::NoiseModulePropertyBindings()
    : TableModulePropertyBindings(kNoiseProperties, int32_t(sizeof(kNoiseProperties) / sizeof(kNoiseProperties[0])))
{
}
