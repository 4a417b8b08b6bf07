// Pairing the textures of a copy. A destination of another pixel format that
// cannot be drawn into (or a region copy, which a draw cannot place) is seen
// through a view in the source's format, so a blit encoder copies the bytes.
#include "Runtime/GfxDevice/metal/MetalTextureCopy.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/GfxDevice/metal/TextureMetal.h"

size_t GetMetalCopyElementCount(const MTLTexture& texture)
{
    switch (texture.textureType())
    {
    case MTLTextureTypeCube:
        return 6;
    // Every face of every cube: a whole-texture copy of only the first would drop the rest.
    case MTLTextureTypeCubeArray:
        return 6 * texture.arrayLength();
    case MTLTextureType2DArray:
        return texture.arrayLength();
    default:
        return 1;
    }
}

namespace
{
// A view reinterprets the bytes, so only formats of one block layout can see each other's, and only
// textures made with the format-view usage (render surfaces are not) may be seen in another format.
bool CanViewAs(const MTLTexture& texture, MTLPixelFormat format)
{
    const MTLPixelFormatInfo a = MTLGetPixelFormatInfo(texture.pixelFormat()), b = MTLGetPixelFormatInfo(format);
    return (texture.usage() & MTLTextureUsagePixelFormatView) != 0 && a.bytesPerBlock == b.bytesPerBlock &&
           a.blockWidth == b.blockWidth && a.blockHeight == b.blockHeight;
}
} // namespace

MetalTextureCopyPair PrepareMetalTextureCopy(TextureID sourceID, TextureID destinationID, bool forceView)
{
    MetalTextureCopyPair pair;
    const TextureMetal* source = FindMetalTexture(sourceID);
    const TextureMetal* destination = FindMetalTexture(destinationID);
    if (source)
        pair.source = source->secondary ? source->secondary : source->texture;
    if (destination)
        pair.destination = destination->texture;
    if (!pair.source || !pair.destination)
        return pair;
    pair.sourceElements = GetMetalCopyElementCount(*pair.source);
    pair.destinationElements = GetMetalCopyElementCount(*pair.destination);
    pair.levels = std::min(pair.source->mipmapLevelCount(), pair.destination->mipmapLevelCount());
    pair.formatsCompatible = true;
    const MTLPixelFormat format = pair.source->pixelFormat();
    if (format != pair.destination->pixelFormat())
    {
        const bool renderable = IsMetalRenderableColorFormat(pair.destination->pixelFormat());
        if ((!renderable || forceView) && CanViewAs(*pair.destination, format))
        {
            // The view covers what the destination has: slices past its end are not valid for Metal.
            const MTLTexture& d = *pair.destination;
            const size_t levels = GetGraphicsCapsMetal().hasTextureViews ? pair.levels : d.mipmapLevelCount();
            pair.destination =
                pair.destination->newTextureViewWithPixelFormat(format, d.textureType(), 0, levels, 0, d.sliceCount());
            if (!pair.destination)
                return pair;
        }
        else if (renderable)
            pair.formatsCompatible = false;
        else
        {
            ErrorString("Metal: cannot copy between textures of these pixel formats");
            return pair;
        }
    }
    pair.blockWidth = size_t(GetMetalFormatBlockWidth(format));
    pair.valid = true;
    return pair;
}
