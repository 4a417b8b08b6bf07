#pragma once
// The engine's xorshift128 generators: one state per user, a global one behind
// the managed random API, and a four-lane one for particles.
#include <cstdint>

class Rand
{
public:
    explicit Rand(uint32_t seed = 0) { SetSeed(seed); }

    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    // One xorshift128 step; the new w is the output.
    uint32_t Get()
    {
        uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    uint32_t x, y, z, w;
};

// Four independent states stored lane by lane so that one step is four-wide.
struct RandX4
{
    uint32_t x[4], y[4], z[4], w[4];

    // Lane k starts like Rand seeded with seed + 367 * k.
    void Seed(uint32_t seed);
    // One step of every lane; out[k] is lane k's output.
    void Get(uint32_t out[4]);
};

Rand& GetGlobalRand();
// Seeds the global state from the calendar time; runs at static initialisation.
void InitializeGlobalRand();
