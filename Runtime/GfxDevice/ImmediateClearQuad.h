#pragma once
// The quad that clears by drawing: the unit square at depth -100 in one colour, for callers that have
// set a clear pass and an orthographic projection of the unit square.
#include <cstdint>

class GfxDevice;
struct ColorRGBA;

// Callers switch wireframe off around it: a clear covers the targets however their scene is drawn.
void DrawImmediateClearQuad(GfxDevice& device, const ColorRGBA& color, uint32_t channelMask);
