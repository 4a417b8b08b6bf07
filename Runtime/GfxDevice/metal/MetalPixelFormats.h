#pragma once
// The backend's texture-format tables: the Metal pixel format of a texture
// format with the format its data must be in, read-back formats, copy block
// widths and which pixel formats render and blend.
#include <cstdint>

struct MetalPixelFormatChoice
{
    uint32_t pixelFormat; // 0: no Metal equivalent
    int uploadFormat;     // the TextureFormat the data must reach the texture in
};

MetalPixelFormatChoice GetMetalPixelFormat(int textureFormat, bool sRGB);
int GetReadbackTextureFormat(uint32_t pixelFormat);
int GetMetalFormatBlockWidth(uint32_t pixelFormat);
bool IsMetalRenderableColorFormat(uint32_t pixelFormat);
bool IsMetalBlendableColorFormat(uint32_t pixelFormat);
