#pragma once
// The record a native plug-in's texture update callback fills: the device sets
// texture size and format, the plug-in points texData at the new pixels.
#include <cstdint>

struct GfxTextureUpdateParams
{
    void* texData;
    void* userData;
    uint32_t textureID;
    uint32_t format; // TextureFormat of the pixels the plug-in hands back
    uint32_t width;
    uint32_t height;
    uint32_t bpp;
};

enum
{
    kGfxPluginTextureUpdateBegin = 7,
    kGfxPluginTextureUpdateEnd = 8,
};
