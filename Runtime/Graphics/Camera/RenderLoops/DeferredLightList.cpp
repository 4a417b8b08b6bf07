// The deferred paths' layer stencil table.
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLightList.h"

// Finds the layers that need a stencil bit; the table below hands the bits out and the last
// function picks the ones a light must reject. Masks 0xFFFFFFFE and 0xFFFFFFFB give 0x5, layers 0
// and 2.
uint32_t CollectUnlitLayers(const uint32_t* cullingMasks, int count)
{
    uint32_t lit = 0xFFFFFFFFu;
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        // ANDed in, a zero mask would turn all 32 layers unlit.
        if (cullingMasks[i] == 0)
            continue;
        lit &= cullingMasks[i];
        any = true;
    }
    return any ? ~lit : 0u;
}

DeferredLayerStencilTable BuildLayerStencilTable(uint32_t layerMask)
{
    DeferredLayerStencilTable table;
    for (int layer = 0; layer < kDeferredLayerCount && table.count < kDeferredStencilLayerBits; ++layer)
    {
        if ((layerMask & (1u << layer)) == 0)
            continue;
        // Layers 2 and 9 get bits 3 and 2.
        table.stencilBit[layer] = int8_t(kDeferredStencilLayerBits - 1 - table.count);
        table.layerMask |= 1u << layer;
        ++table.count;
    }
    return table;
}

uint32_t GetLightStencilExclusionBits(uint32_t cullingMask, const DeferredLayerStencilTable& table)
{
    if (cullingMask == 0xFFFFFFFFu)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < kDeferredLayerCount; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && table.stencilBit[layer] >= 0)
            bits |= 1u << table.stencilBit[layer];
    return bits;
}
