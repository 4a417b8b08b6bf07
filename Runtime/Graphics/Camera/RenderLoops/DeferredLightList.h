#pragma once
// What the deferred paths know of their lights: the prepared light list the light passes walk and
// the table that gives up to four partly lit layers a stencil bit each, so that a light skips the
// pixels of layers it does not light.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"

struct ActiveLight;
class RenderTexture;

enum : int32_t
{
    kDeferredLayerCount = 32,
    // Layers beyond these many get no stencil bit: their pixels are lit by every light.
    kDeferredStencilLayerBits = 4,
};

struct DeferredLayerStencilTable
{
    uint32_t layerMask = 0; // the layers that have a bit
    int8_t stencilBit[kDeferredLayerCount];
    int32_t count = 0;
    DeferredLayerStencilTable()
    {
        for (int8_t& bit : stencilBit)
            bit = -1;
    }
};

// The layers some light does not light: the complement of the AND of the lights' non-zero culling
// masks; 0 without such lights.
uint32_t CollectUnlitLayers(const uint32_t* cullingMasks, int count);
// Walking the mask's layers from 0 upward, the first four get stencil bits 3, 2, 1 and 0.
DeferredLayerStencilTable BuildLayerStencilTable(uint32_t layerMask);
// The stencil bits of the layers a light's culling mask leaves out; 0 for a mask of every layer.
uint32_t GetLightStencilExclusionBits(uint32_t cullingMask, const DeferredLayerStencilTable& table);

// One light of the prepared list.
struct DeferredLightEntry
{
    const ActiveLight* light = nullptr;
    // 0 one pass; 1 one pass over the second class of geometry (stencil bit 6); 2 two passes.
    int32_t passMode = 0;
    // A shadow map made before the passes (the camera's cache), or null: rendered by the pass.
    RenderTexture* shadowMap = nullptr;
    // The light needs its casters culled for the receivers and a shadow map rendered.
    bool hasShadowCasters = false;
    AABB receiverBounds;
};

struct DeferredLightList
{
    dynamic_array<DeferredLightEntry> additional{kMemTempAlloc};
    bool hasMainLight = false;
    DeferredLightEntry mainLight;
};
