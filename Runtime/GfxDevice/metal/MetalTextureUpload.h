#pragma once
// Creating the Metal texture behind a texture ID and filling it from engine
// texture data, converting or decompressing formats Metal cannot take as they are.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class MTLDevice;

enum MetalTextureKind
{
    kMetalTexture2D = 2,
    kMetalTexture3D = 3,
    kMetalTextureCube = 4,
    kMetalTexture2DArray = 5,
    kMetalTextureCubeArray = 6,
};

// depthOrCount: the depth of 3D textures, the element count of arrays (cubemaps
// in a cubemap array), 1 otherwise. colorSpace 1 selects the sRGB pixel formats.
void UploadMetalTexture(MTLDevice& device, TextureID id, int kind, int format, const uint8_t* data,
                        size_t elementBytes, int width, int height, int depthOrCount, int requestedMips,
                        int colorSpace);
void UploadMetalTextureSubData2D(TextureID id, int x, int y, int width, int height, int format, int colorSpace,
                                 const uint8_t* data);
