#pragma once
// GI system textures: the CPU-side textures the kit writes a system's output (and debug views) into,
// named after their kind, zero-filled, clamped and uploaded once at creation.
#include <cstdint>

class Texture2D;

struct GISystemTextureKind
{
    const char* nameSuffix;
    int32_t textureFormat;
    // 2 marks RGBM-encoded data. Texture2D keeps no lightmap format of its own yet, so the value is
    // reported here beside the texture for the callers that need it.
    int32_t lightmapFormat;
    int32_t colorSpace; // 1 sRGB colour data, 0 linear
    bool pointFilter;
    bool known; // false for kinds without a row (8 and above 12)
};

// The table row of a kind; kind 3 depends on whether the device takes RGB9e5 textures.
GISystemTextureKind GetGISystemTextureKind(int32_t type);
// "Orvix GI (<w>x<h>)" plus the kind's suffix. A kind without a row logs
// "Explicitly handle all the GI texture types in BuildSystemTexture." and gives RGBA32 sRGB. Null only
// when the texture cannot be made at all (its size or format refused).
Texture2D* BuildSystemTexture(int32_t width, int32_t height, int32_t type);
