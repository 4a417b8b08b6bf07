// Whole-texture work of the Metal device: copies (a blit-encoder copy when the
// bytes can move as they are, else drawn through the copy blitter), mip
// generation of render textures and the plug-in texture update.
#include <algorithm>

#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalBlitter.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/GfxDevice/metal/MetalTextureCopy.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalTextureUpload.h"
#include "Runtime/GfxDevice/metal/TextureMetal.h"

namespace
{
// Carries out texture copies, mip generation and plug-in texture updates on the device's current
// Metal context. The three copy entry points each build a pair, which holds both textures and
// tells whether their formats match, and a range of elements, mips, size and origins. They hand
// both to CopyMetalTexture, which chooses between the blit encoder and the drawing blitter. Copies
// and mip generation end the open render pass first and close their blit encoder afterwards. The
// plug-in update instead passes one parameter block through a begin callback, an upload and an end
// callback.
constexpr uint32_t kTextureCopiesSurfaceMipmapped = 1u << 1;

// Moves an origin given at the first copied mip to one further down: with level 2, (64, 32)
// becomes (16, 8). z passes through unshifted.
MTLOrigin ShiftOrigin(MTLOrigin origin, size_t level)
{
    return MTLOrigin{origin.x >> level, origin.y >> level, origin.z};
}

// Sets only the indices. Size, origins and the element and level counts keep the struct's defaults
// until the caller fills them in. The indices must not be negative, as the casts would turn them
// into huge values.
MetalTextureCopyRange OneElement(int sourceElement, int sourceMip, int destinationElement, int destinationMip)
{
    MetalTextureCopyRange range;
    range.sourceElement = size_t(sourceElement), range.sourceMip = size_t(sourceMip);
    range.destinationElement = size_t(destinationElement), range.destinationMip = size_t(destinationMip);
    return range;
}
} // namespace

void GfxDeviceMetal::CopyMetalTexture(const MetalTextureCopyPair& pair, const MetalTextureCopyRange& range)
{
    if (!pair.valid)
        return;
    // Metal allows one open encoder per command buffer, so the render pass has to close before a
    // blit encoder can begin. An invalid pair returns above and leaves the pass open.
    EndRenderPass();
    if (!pair.formatsCompatible)
    {
        MetalBlitter& blitter = GetCopyBlitter();
        if (!blitter.PrepareTarget(m_Device, pair.destination))
            return;
        // The blitter is told only elements and mips, so the range's size and origins have no
        // effect on this path.
        for (size_t i = 0; i < range.elements; ++i)
            for (size_t j = 0; j < range.levels; ++j)
                blitter.Blit(m_Context, pair.source, range.sourceElement + i, range.sourceMip + j,
                             range.destinationElement + i, range.destinationMip + j, false);
        return;
    }
    MTLBlitCommandEncoder* blit = m_Context.BeginBlitEncoder();
    if (!blit)
        return;
    for (size_t i = 0; i < range.elements; ++i)
        for (size_t j = 0; j < range.levels; ++j)
        {
            // Sizes halve per level but never drop below one block, since compressed levels are
            // stored in whole blocks. With a blockWidth of 4, a width of 16 gives 16, 8, 4, 4, 4.
            // Depth stops at 1, as a shift to 0 would copy nothing.
            const MTLSize size{std::max(range.size.width >> j, pair.blockWidth),
                               std::max(range.size.height >> j, pair.blockWidth),
                               std::max<size_t>(range.size.depth >> j, 1)};
            // i and j advance both sides together, so the two textures may start at different
            // elements and mips but are walked in step.
            blit->copyFromTexture(pair.source, range.sourceElement + i, range.sourceMip + j,
                                  ShiftOrigin(range.sourceOrigin, j), size, pair.destination,
                                  range.destinationElement + i, range.destinationMip + j,
                                  ShiftOrigin(range.destinationOrigin, j));
        }
    m_Context.EndAuxEncoder();
}

void GfxDeviceMetal::CopyTexture(TextureID source, TextureID destination)
{
    const MetalTextureCopyPair pair = PrepareMetalTextureCopy(source, destination, false);
    // CopyMetalTexture tests this too, but the size below is read through pair.source, so the
    // check must come first.
    if (!pair.valid)
        return;
    MetalTextureCopyRange range;
    // Slices the destination lacks cannot be written.
    range.elements = std::min(pair.sourceElements, pair.destinationElements);
    range.levels = pair.levels;
    // This is the size of mip 0. CopyMetalTexture does the halving for each level.
    range.size = MTLSize{pair.source->width(), pair.source->height(), pair.source->depth()};
    CopyMetalTexture(pair, range);
}

void GfxDeviceMetal::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                                        int destinationElement, int destinationMip, int, int)
{
    const MetalTextureCopyPair pair = PrepareMetalTextureCopy(source, destination, false);
    if (!pair.valid)
        return;
    MetalTextureCopyRange range = OneElement(sourceElement, sourceMip, destinationElement, destinationMip);
    // The size must already be that of sourceMip, because the copy shifts only by levels after the
    // first. A source 256 wide gives 32 at mip 3, and at mip 7 a 4-wide block raises 2 to 4.
    range.size = MTLSize{std::max(pair.source->width() >> sourceMip, pair.blockWidth),
                         std::max(pair.source->height() >> sourceMip, pair.blockWidth),
                         std::max<size_t>(pair.source->depth() >> sourceMip, 1)}; // a volume's level is thinner too
    CopyMetalTexture(pair, range);
}

void GfxDeviceMetal::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY,
                                       int width, int height, TextureID destination, int destinationElement,
                                       int destinationMip, int destinationX, int destinationY, int, int)
{
    const MetalTextureCopyPair pair = PrepareMetalTextureCopy(source, destination, true);
    if (!pair.valid)
        return;
    MetalTextureCopyRange range = OneElement(sourceElement, sourceMip, destinationElement, destinationMip);
    // Both origins count texels of the chosen mips, not of mip 0: the first copied level is
    // shifted by 0.
    range.sourceOrigin = MTLOrigin{size_t(sourceX), size_t(sourceY), 0};
    range.size = MTLSize{size_t(width), size_t(height), 1};
    range.destinationOrigin = MTLOrigin{size_t(destinationX), size_t(destinationY), 0};
    CopyMetalTexture(pair, range);
}

void GfxDeviceMetal::GenerateMips(RenderSurfaceHandle handle)
{
    RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(handle);
    // Surfaces without the mipmapped bit return before the render pass is touched, so the call
    // costs them nothing.
    if (!surface || (surface->flags & kTextureCopiesSurfaceMipmapped) == 0 || !surface->texture)
        return;
    EndRenderPass();
    if (MTLBlitCommandEncoder* blit = m_Context.BeginBlitEncoder())
    {
        // The raw pointer is wrapped with an empty reference as owner, so this takes no ownership
        // and the surface's texture must outlive the call.
        blit->generateMipmapsForTexture(MTLRef<MTLTexture>(MTLRef<MTLTexture>(), surface->texture));
        m_Context.EndAuxEncoder();
    }
}

void GfxDeviceMetal::IssuePluginCustomTextureUpdate(GfxPluginTextureUpdate callback, GfxTextureUpdateParams* params)
{
    if (!callback || !params)
        return;
    const TextureMetal* record = FindMetalTexture(TextureID(params->textureID));
    if (!record || !record->texture)
        return;
    const MTLTexture& texture = *record->texture;
    const int format = GetReadbackTextureFormat(texture.pixelFormat());
    params->format = uint32_t(format);
    params->width = uint32_t(texture.width());
    params->height = uint32_t(texture.height());
    // The row size of a single pixel, so bpp counts bytes rather than bits.
    params->bpp = uint32_t(GetRowBytesFromWidthAndFormat(1, format));
    // Cleared so that a pointer left from an earlier update is not taken for new data.
    params->texData = nullptr;
    callback(kGfxPluginTextureUpdateBegin, params);
    if (params->texData)
    {
        const GfxDeviceHooks& hooks = GetGfxDeviceHooks();
        // The hook may be unset; the colour space then counts as not linear.
        const bool linear = hooks.getActiveColorSpace != nullptr && hooks.getActiveColorSpace() == 1;
        // Width and height are read back from params, so changes made by the begin callback count,
        // while the format stays the one found above.
        UploadMetalTextureSubData2D(TextureID(params->textureID), 0, 0, int(params->width), int(params->height), format,
                                    linear ? 0 : 1, static_cast<const uint8_t*>(params->texData));
    }
    // Sent even when no data was supplied, so each begin is matched by an end where the plug-in
    // can release its buffer.
    callback(kGfxPluginTextureUpdateEnd, params);
}
