#pragma once
// A probe set's probe positions ("pos" file): a 32-bit count, then one 16-byte record per probe, as
// the kit takes them when the probe set is allocated.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class OrvixGeoStream;

struct ProbeSetPosition
{
    float x, y, z, w;
};
static_assert(sizeof(ProbeSetPosition) == 16, "the kit takes 16-byte probe positions");

struct ProbeSetPositions
{
    ProbeSetPositions() : positions(kMemDynamicArray) {}
    dynamic_array<ProbeSetPosition, 16> positions;

    // In kit memory (null when it fails); freed with Destroy.
    static ProbeSetPositions* Create();
    static void Destroy(ProbeSetPositions* positions);
    // The count is checked against what the file still holds before the array grows.
    static bool Read(ProbeSetPositions& positions, OrvixGeoStream& stream);
};
