#pragma once
// The two textures of a device texture copy, with what the copy loops need: how
// many elements and levels there are, the source's block width and whether a
// blit-encoder copy can carry it or the copy must be drawn.
#include <cstddef>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "StandIns/Metal/MTLResources.h"

class MTLDevice;

struct MetalTextureCopyPair
{
    MTLRef<MTLTexture> source;
    MTLRef<MTLTexture> destination; // may be a view of the registered texture in the source's format
    size_t sourceElements = 0;
    size_t destinationElements = 0;
    size_t levels = 0;
    size_t blockWidth = 1;
    bool formatsCompatible = false;
    bool valid = false;
};

// The source's MSAA resolve texture stands in for it when it has one. forceView
// makes a destination of another format a view even when it can be rendered to.
MetalTextureCopyPair PrepareMetalTextureCopy(TextureID source, TextureID destination, bool forceView);
// Slices a copy of the texture walks: 6 per cube, the array length of arrays.
size_t GetMetalCopyElementCount(const MTLTexture& texture);

// What one copy covers: `elements` slices and `levels` mips from the given
// element and mip on each side; origins and size are those of the first level.
struct MetalTextureCopyRange
{
    size_t sourceElement = 0, sourceMip = 0;
    size_t destinationElement = 0, destinationMip = 0;
    size_t elements = 1, levels = 1;
    MTLOrigin sourceOrigin{0, 0, 0};
    MTLSize size{1, 1, 1};
    MTLOrigin destinationOrigin{0, 0, 0};
};
