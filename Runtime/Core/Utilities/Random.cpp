// Generator state that is not per-user: the global instance.
#include "Runtime/Core/Utilities/Random.h"

#include <ctime>

// Steps four xorshift128 lanes together and owns the global generator, which is seeded from the
// clock during static initialisation. Seed borrows Rand's state expansion: seed 5 starts the lanes
// from 5, 372, 739 and 1106.
void RandX4::Seed(uint32_t seed)
{
    for (int k = 0; k < 4; ++k)
    {
        Rand lane(seed + 367u * uint32_t(k));
        x[k] = lane.x;
        y[k] = lane.y;
        z[k] = lane.z;
        w[k] = lane.w;
    }
}

void RandX4::Get(uint32_t out[4])
{
    for (int k = 0; k < 4; ++k)
    {
        // Must be taken before x[k] is overwritten by the shift of the state.
        uint32_t t = x[k] ^ (x[k] << 11);
        x[k] = y[k];
        y[k] = z[k];
        z[k] = w[k];
        w[k] = w[k] ^ (w[k] >> 19) ^ t ^ (t >> 8);
        out[k] = w[k];
    }
}

Rand& GetGlobalRand()
{
    // Constructed on first use, with seed 0 until InitializeGlobalRand reseeds it.
    static Rand s_GlobalRand;
    return s_GlobalRand;
}

void InitializeGlobalRand()
{
    GetGlobalRand().SetSeed(uint32_t(uint64_t(time(nullptr))));
}

namespace
{
struct GlobalRandInitializer
{
    GlobalRandInitializer() { InitializeGlobalRand(); }
};
GlobalRandInitializer s_GlobalRandInitializer;
} // namespace
