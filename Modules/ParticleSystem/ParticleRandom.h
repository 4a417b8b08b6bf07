// The particles' random numbers: the xorshift128 generator every particle value is drawn from, its
// four-wide form for blocks of four particles, and the first draw of a freshly seeded generator
// (ParticleRandom01), which derives a particle's value from its stored seed without keeping state.
#pragma once

#include <cstdint>
#include <cstring>

// (bits & 0x7FFFFF) times the float one unit above 2^-23: 0x7FFFFF gives exactly 1.0 after rounding.
inline float ParticleRandomBitsToFloat(uint32_t bits)
{
    const uint32_t pattern = 0x34000001u;
    float scale;
    std::memcpy(&scale, &pattern, sizeof(scale));
    return float(bits & 0x7FFFFFu) * scale;
}

struct ParticleRandom
{
    uint32_t x, y, z, w;

    void Seed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // From 0 to 1, both included.
    float NextFloat() { return ParticleRandomBitsToFloat(Next()); }
};

// Four generators side by side, component-major, so that a block of four particles draws at once.
struct Rand4
{
    uint32_t x[4], y[4], z[4], w[4];

    // Generator k is seeded with seed + 367 k.
    void Seed(uint32_t seed)
    {
        for (uint32_t k = 0; k < 4; ++k)
        {
            ParticleRandom one;
            one.Seed(seed + 367u * k);
            x[k] = one.x;
            y[k] = one.y;
            z[k] = one.z;
            w[k] = one.w;
        }
    }
    // One step of each generator: the raw outputs of the four particles of a block.
    void Next(uint32_t out[4])
    {
        for (uint32_t k = 0; k < 4; ++k)
        {
            const uint32_t t = x[k] ^ (x[k] << 11);
            x[k] = y[k];
            y[k] = z[k];
            z[k] = w[k];
            w[k] = w[k] ^ (w[k] >> 19) ^ t ^ (t >> 8);
            out[k] = w[k];
        }
    }
    void NextFloat(float out[4])
    {
        uint32_t bits[4];
        Next(bits);
        for (uint32_t k = 0; k < 4; ++k)
            out[k] = ParticleRandomBitsToFloat(bits[k]);
    }
    // Every generator seeded with the same value, as a module's fresh state is.
    void SeedAll(uint32_t seed)
    {
        for (uint32_t k = 0; k < 4; ++k)
        {
            ParticleRandom one;
            one.Seed(seed);
            x[k] = one.x;
            y[k] = one.y;
            z[k] = one.z;
            w[k] = one.w;
        }
    }
};

// The bits of the first draw of a generator seeded with seed + salt, in closed form.
inline uint32_t ParticleRandom01Bits(uint32_t seed, uint32_t salt)
{
    const uint32_t c = seed + salt;
    const uint32_t w = c * 1790253981u + 1900727103u;
    const uint32_t t = c ^ (c << 11);
    return (w ^ (w >> 19) ^ t ^ (t >> 8)) & 0x7FFFFFu;
}

inline float ParticleRandom01(uint32_t seed, uint32_t salt)
{
    return ParticleRandomBitsToFloat(ParticleRandom01Bits(seed, salt));
}
