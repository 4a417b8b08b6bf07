#pragma once
// The value types that cross into the engine by reference: OrvixEngine.Vector3 and
// OrvixEngine.Quaternion, plain floats as the engine's own vector and quaternion.
#include "StandIns/Kestrom/KestromMetadata.h"

namespace OrvixEngine
{
struct Vector3
{
    float x, y, z;
    static KestromClass* ManagedClass();
};
static_assert(sizeof(Vector3) == 12, "three floats");

struct Quaternion
{
    float x, y, z, w;
    static KestromClass* ManagedClass();
    static Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
};
static_assert(sizeof(Quaternion) == 16, "four floats");
} // namespace OrvixEngine
