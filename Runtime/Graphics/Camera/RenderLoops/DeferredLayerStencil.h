#pragma once
// The stencil bits that keep a light off the layers it does not light: the first four layers that
// some light leaves unlit get one of stencil bits 3 to 0 each, the objects on them carry their bit,
// and a light's passes test those bits for the layers missing from its culling mask.
#include <cstdint>

struct ActiveLights;

struct LayerStencilTable
{
    uint32_t layerMask = 0; // the layers that have an entry
    int8_t stencilBit[32];  // per layer: its stencil bit, -1 for none
    int32_t count = 0;

    LayerStencilTable();
};

// The layers that not every light lights: the complement of the AND of the lights' non-zero culling
// masks; 0 without lights.
uint32_t CollectUnlitLayers(const ActiveLights& lights);
// Walking the layers of the mask from 0 upward, the first four get stencil bits 3, 2, 1 and 0; any
// further layer gets none (its objects are lit by every light).
void BuildLayerStencilTable(uint32_t layers, LayerStencilTable& table);
// 0 when the culling mask holds every layer; else the bits of the table's layers the mask leaves out.
uint32_t GetLightStencilExclusionBits(uint32_t cullingMask, const LayerStencilTable& table);
// The stencil bit mask of a layer (0 without an entry).
uint32_t GetLayerStencilBits(const LayerStencilTable& table, int32_t layer);
