// The layer stencil table of the deferred lighting paths.
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLayerStencil.h"

#include <algorithm>

#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"

namespace
{
// Bits 0-3 are all the stencil buffer has left for layers: the others mark coverage, lightmaps,
// the shadow distance and the light volume.
constexpr int kLayerStencilBits = 4;
} // namespace

LayerStencilTable::LayerStencilTable()
{
    std::fill(stencilBit, stencilBit + 32, int8_t(-1));
}

uint32_t CollectUnlitLayers(const ActiveLights& lights)
{
    uint32_t lit = 0xFFFFFFFFu;
    bool any = false;
    for (const ActiveLight& light : lights.lights)
    {
        if (light.cullingMask == 0)
            continue;
        lit &= light.cullingMask;
        any = true;
    }
    return any ? ~lit : 0u;
}

void BuildLayerStencilTable(uint32_t layers, LayerStencilTable& table)
{
    table = LayerStencilTable();
    for (int layer = 0; layer < 32 && table.count < kLayerStencilBits; ++layer)
    {
        if ((layers & (1u << layer)) == 0)
            continue;
        table.stencilBit[layer] = int8_t(kLayerStencilBits - 1 - table.count);
        table.layerMask |= 1u << layer;
        ++table.count;
    }
}

uint32_t GetLightStencilExclusionBits(uint32_t cullingMask, const LayerStencilTable& table)
{
    if (cullingMask == 0xFFFFFFFFu)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && table.stencilBit[layer] != -1)
            bits |= 1u << table.stencilBit[layer];
    return bits;
}

uint32_t GetLayerStencilBits(const LayerStencilTable& table, int32_t layer)
{
    if (layer < 0 || layer >= 32 || table.stencilBit[layer] == -1)
        return 0;
    return 1u << table.stencilBit[layer];
}
