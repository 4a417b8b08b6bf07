// Reading the chart map.
#include "Runtime/GI/Enlighten/GITexelImage.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GI/Enlighten/OrvixGeoStream.h"

namespace
{
// Allocates, reads and frees the chart map image and its pixel block. Create makes a zeroed image,
// Read replaces the contents of an existing one from a stream, and Release frees pixels and image
// together.
uint32_t* AllocatePixels(uint64_t bytes)
{
    return static_cast<uint32_t*>(
        AllocateMemory(size_t(bytes), 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
}
} // namespace

GITexelImage* GITexelImage::Create(int32_t width, int32_t height)
{
    GITexelImage* image = EngineNew<GITexelImage>(kMemGI);
    if (image == nullptr)
        return nullptr;
    // A size that is not positive gives an image with null pixels and zero size, not a failure.
    if (width > 0 && height > 0)
    {
        image->pixels = AllocatePixels(uint64_t(width) * uint64_t(height) * 4);
        if (image->pixels == nullptr)
        {
            EngineDelete(image, kMemGI);
            return nullptr;
        }
        memset(image->pixels, 0, size_t(width) * size_t(height) * 4);
        image->width = width;
        image->height = height;
    }
    return image;
}

bool GITexelImage::Read(GITexelImage& image, OrvixGeoStream& stream)
{
    int32_t width = 0;
    int32_t height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1)
        return false;
    // An empty image keeps the sizes as read, even negative ones, so users must test for <= 0.
    if (width <= 0 || height <= 0)
    {
        ENGINE_FREE(kMemGI, image.pixels);
        image.pixels = nullptr;
        image.width = width;
        image.height = height;
        return true;
    }
    // Multiplied in 64 bits: 65536 x 65536 would overflow 32. Even the largest two positive sizes,
    // times 4 bytes, still fit.
    uint64_t count = uint64_t(width) * uint64_t(height);
    if (count * 4 > stream.RemainingBytes())
        return false;
    ENGINE_FREE(kMemGI, image.pixels);
    image.pixels = AllocatePixels(count * 4);
    // Sizes stay zero until the new block exists, so a failed allocation never leaves a size
    // beside null pixels.
    image.width = 0;
    image.height = 0;
    if (image.pixels == nullptr)
        return false;
    image.width = width;
    image.height = height;
    return stream.Read(image.pixels, 4, size_t(count)) == count;
}

void GITexelImage::Release(GITexelImage* image)
{
    if (image == nullptr)
        return;
    ENGINE_FREE(kMemGI, image->pixels);
    EngineDelete(image, kMemGI);
}
