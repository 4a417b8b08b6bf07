#pragma once
// Per render node, the camera's lights that touch it, most important first: built by jobs over the
// node queue and merged into one entry array with one offset per node.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Graphics/Lighting/Culling/ObjectLightTests.h"

class RenderNodeQueue;
struct ActiveLight;
struct ActiveLights;

struct ObjectLightLists
{
    enum : uint32_t
    {
        kOffScreenBit = 0x80000000u,
    };
    ObjectLightLists() : entries(kMemTempJobAlloc), offsets(kMemTempJobAlloc), lights(kMemTempJobAlloc) {}

    LightScoreList entries;
    // Node count + 1 values: where each node's entries start, bit 31 set when some came from the
    // off-screen lights; the last is the entry count.
    dynamic_array<uint32_t> offsets;
    // The active lights as the tests read them, one per active entry.
    dynamic_array<ObjectLightRecord> lights;

    int32_t GetNodeCount() const { return offsets.empty() ? 0 : int32_t(offsets.size()) - 1; }
    const LightScoreEntry* GetEntries(int32_t node, int32_t& count) const;
    bool HasOffScreenLights(int32_t node) const { return (offsets[size_t(node)] & kOffScreenBit) != 0; }
};

// What a light list test reads of an active light.
ObjectLightRecord MakeObjectLightRecord(const ActiveLight& light);

// Schedules the jobs that fill `output` (which must stay in place until the fence completes) and
// returns their fence; nothing is scheduled without nodes or lights. The rendering path decides which
// nodes need lights (below 2, every node). `deviceLevel` is the device caps' level.
JobFence ComputePerObjectLightLists(int32_t renderingPath, const RenderNodeQueue& queue, const ActiveLights& active,
                                    ObjectLightLists& output, int32_t deviceLevel = 5);
