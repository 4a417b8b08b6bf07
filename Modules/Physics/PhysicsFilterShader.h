#pragma once
// The simulation filter the kit runs on every candidate pair, and the per-collider ignore lists it
// consults. Shape filter words: word0 bits 0..7 the layer, bits 8..23 extra pair flags; word1 (low)
// and word3 (high) the address of the collider's ignore list; word2 bit 4 never collides, the bits
// below it ask for continuous detection.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "StandIns/PhysicsKit/PxScene.h"

// Sorted 64-bit keys of the colliders a collider must not touch.
struct PhysicsIgnoreList
{
    dynamic_array<uint64_t> keys;
    bool Contains(uint64_t key) const;
};

inline uint64_t MakeKey64(uint32_t low, uint32_t high)
{
    return (static_cast<uint64_t>(high) << 32) | low;
}

// Only the first filter data's list is consulted; both identities must be set.
bool IsCollisionPairIgnored(const physx::PxFilterData& first, const physx::PxFilterData& second);

physx::PxFilterFlags PhysicsSimulationFilterShader(physx::PxFilterObjectAttributes attributes0,
                                                   physx::PxFilterData filterData0,
                                                   physx::PxFilterObjectAttributes attributes1,
                                                   physx::PxFilterData filterData1, physx::PxPairFlags& pairFlags,
                                                   const void* constantBlock, physx::PxU32 constantBlockSize);
