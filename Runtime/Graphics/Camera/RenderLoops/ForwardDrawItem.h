#pragma once
// What the forward loop draws: one item per usable pass of a render object, and the per-object
// light block the light assignment writes into the loop's light-data buffer.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"

class RuntimePass;
struct ActiveLight;

enum ForwardDrawItemFlags : uint32_t
{
    kForwardItemPassIndexMask = 0xFFu,
    kForwardItemLightModeShift = 8,
    kForwardItemLightModeMask = 0xFFu << kForwardItemLightModeShift,
    kForwardItemFirstPass = 1u << 24,
    kForwardItemMultiPass = 1u << 25, // the object has more than one usable pass
    kForwardItemGrabPass = 1u << 26,  // a grab pass whose grab texture is ready
    kForwardItemBakedLit = 1u << 27,  // lightmapped or lit from baked probes: drawn without instancing
};

struct ForwardDrawItem
{
    const RuntimePass* pass = nullptr;
    uint32_t objectIndex = 0;
    uint32_t flags = 0;

    uint32_t GetPassIndex() const { return flags & kForwardItemPassIndexMask; }
    int GetLightMode() const { return int((flags & kForwardItemLightModeMask) >> kForwardItemLightModeShift); }
    bool IsFirstPass() const { return (flags & kForwardItemFirstPass) != 0; }
};

// One object's lights, of variable length: this header, then the light pointers (the additional
// per-pixel lights first, then the further lights), then one fade per listed light. Blocks start
// at multiples of their alignment within the buffer.
struct ForwardLightsBlock
{
    SphericalHarmonicsL2 sh; // ambient plus the lights folded into it, read by base passes
    const ActiveLight* mainLight = nullptr;
    float mainLightFade = 0.0f;
    int32_t addLightCount = 0;    // additional per-pixel lights
    int32_t vertexLightCount = 0; // further lights
    float lastAddLightFade = 1.0f;
    float lastVertexLightFade = 1.0f;

    int32_t GetLightCount() const { return addLightCount + vertexLightCount; }
    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const float* GetLightFades() const { return reinterpret_cast<const float*>(GetLights() + GetLightCount()); }
    // The bytes of a block with that many lights, rounded up to the block's alignment.
    static size_t GetSize(int32_t lightCount)
    {
        const size_t size = sizeof(ForwardLightsBlock) + size_t(lightCount) * (sizeof(void*) + sizeof(float));
        return (size + alignof(ForwardLightsBlock) - 1) & ~(alignof(ForwardLightsBlock) - 1);
    }
};

static_assert(alignof(ForwardLightsBlock) <= 16, "blocks sit in a 16-byte aligned buffer");
// The loop's light-data buffer: blocks one after the other.
typedef dynamic_array<uint8_t, 16> ForwardLightData;

// Equal when the main light and both counts are equal, every listed light is the same and every
// fade differs by at most 1e-6.
bool CompareForwardLightsBlocks(const ForwardLightsBlock& a, const ForwardLightsBlock& b);
