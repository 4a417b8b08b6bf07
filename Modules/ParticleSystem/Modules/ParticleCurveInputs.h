// What the over-lifetime and by-speed modules evaluate their curves and gradients at, four
// particles at a time: the normalised age, the normalised speed through a module's range, and the
// per-particle random factor of a salt.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Core/Math/Vector2.h"

// A speed range as scale and offset: time = speed * scale + offset.
struct ParticleSpeedRange
{
    float scale;
    float offset;
};

// range.x maps to 0 and range.y to 1. Stored ranges keep a span of at least 0.001 through the
// modules' checks, but an animated range may reach equal ends: that is used with a span of 0.001
// (lowering x, or raising y for `raiseUpper`) instead of an infinite scale and not-a-number times.
inline ParticleSpeedRange RangeToScaleOffset(const Vector2f& range, bool raiseUpper)
{
    float lo = range.x;
    float hi = range.y;
    if (hi == lo)
    {
        if (raiseUpper)
            hi = lo + 0.001f;
        else
            lo = hi - 0.001f;
    }
    const float scale = 1.0f / (hi - lo);
    return {scale, -lo * scale};
}

// The length of a vector from its squared length: the reciprocal square root estimate refined by two
// Newton-Raphson steps, times the squared length; 0 for 0.
inline float ParticleSpeedFromSquared(float e)
{
    if (e == 0.0f)
        return 0.0f;
    float q = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(e)));
    q = q * (1.5f - 0.5f * e * q * q);
    q = q * (1.5f - 0.5f * e * q * q);
    return e * q;
}

inline void ParticleAgeTimes(const ParticleBuffer& buffer, size_t block, float t[4])
{
    for (size_t k = 0; k < 4; ++k)
        t[k] = buffer.agePercent[block + k] * 0.01f;
}

// Normalised speed of velocity + animated velocity, clamped to [0, 1].
inline void ParticleSpeedTimes(const ParticleBuffer& buffer, size_t block, const ParticleSpeedRange& range, float t[4])
{
    for (size_t k = 0; k < 4; ++k)
    {
        const size_t i = block + k;
        const float x = buffer.velocity.x[i] + buffer.animatedVelocity.x[i];
        const float y = buffer.velocity.y[i] + buffer.animatedVelocity.y[i];
        const float z = buffer.velocity.z[i] + buffer.animatedVelocity.z[i];
        const float v = ParticleSpeedFromSquared(x * x + y * y + z * z) * range.scale + range.offset;
        t[k] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }
}

inline void ParticleSeedRandoms(const ParticleBuffer& buffer, size_t block, uint32_t salt, float r[4])
{
    for (size_t k = 0; k < 4; ++k)
        r[k] = ParticleRandom01(buffer.randomSeed[block + k], salt);
}

// The first three draws of each particle's generator seeded with its seed plus the salt: one random
// factor per axis (the first equals ParticleSeedRandoms').
inline void ParticleSeedRandoms3(const ParticleBuffer& buffer, size_t block, uint32_t salt, float r[3][4])
{
    for (size_t k = 0; k < 4; ++k)
    {
        ParticleRandom random;
        random.Seed(buffer.randomSeed[block + k] + salt);
        for (int axis = 0; axis < 3; ++axis)
            r[axis][k] = random.NextFloat();
    }
}
