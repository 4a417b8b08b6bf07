// The shell's display textures as engine surfaces, and the last copies of a frame into the screen.
#include "Runtime/GfxDevice/metal/MetalSurfaceHooks.h"

#include <cstring>

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalColorGamut.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

namespace
{
// Describes the shell's display textures as engine surface records and moves finished frames into
// the display. The wrap functions clear a record, fill it from the descriptor and then let the
// real texture override format and sample count. Records hold plain pointers, so texture lifetime
// stays with the caller. The copy and blit functions work on the current Metal device's command
// buffer, and the hook table at the end exposes the surface functions to the shell.
void ResetSurfaceRecordMTL(RenderSurfaceMetal& s, bool color, const MetalSurfaceDesc& desc)
{
    std::memset(static_cast<void*>(&s), 0, sizeof(s));
    s.width = desc.width;
    s.height = desc.height;
    s.depth = 1;
    s.samples = desc.samples > 1 ? desc.samples : 1;
    s.dim = 2;
    s.colorSurface = color ? 1 : 0;
    s.backBuffer = desc.backBuffer ? 1 : 0;
}

// Null when there is no device and also when the current one is not a Metal device; callers test
// for it.
GfxDeviceMetal* CurrentMetalDevice()
{
    return dynamic_cast<GfxDeviceMetal*>(GetBackendGfxDevicePointer());
}
} // namespace

void MakePlaceholderSurfaceMTL(RenderSurfaceMetal& surface, bool color, const MetalSurfaceDesc& desc)
{
    ResetSurfaceRecordMTL(surface, color, desc);
}

void WrapColorTextureMTL(RenderSurfaceMetal& surface, MTLTexture* texture, MTLTexture* resolve,
                         const MetalSurfaceDesc& desc)
{
    ResetSurfaceRecordMTL(surface, true, desc);
    surface.texture = texture;
    surface.resolveTexture = resolve;
    if (texture != nullptr)
    {
        surface.colorFormat = texture->pixelFormat();
        // The texture's own count replaces the one in the descriptor; width and height still come
        // from the descriptor. Without a texture the descriptor's count stays and the format
        // remains zero.
        surface.samples = int32_t(texture->sampleCount());
    }
}

// Either texture may be null. The sample count is read from the depth texture alone, so a surface
// with only stencil keeps the descriptor's count.
void WrapDepthStencilTexturesMTL(RenderSurfaceMetal& surface, MTLTexture* depth, MTLTexture* stencil,
                                 const MetalSurfaceDesc& desc)
{
    ResetSurfaceRecordMTL(surface, false, desc);
    surface.texture = depth;
    surface.stencilTexture = stencil;
    if (depth != nullptr)
    {
        surface.depthFormat = depth->pixelFormat();
        surface.samples = int32_t(depth->sampleCount());
    }
    if (stencil != nullptr)
        surface.stencilFormat = stencil->pixelFormat();
}

bool CopyToMetalDrawable(const MTLRef<MTLTexture>& source, const MTLRef<MTLTexture>& drawable)
{
    GfxDeviceMetal* device = CurrentMetalDevice();
    if (device == nullptr || !source || !drawable)
        return false;
    // A blit encoder's texture copy cannot scale, convert formats or resolve samples, and a
    // framebuffer-only texture cannot be its destination. A 1920x1080 source for a 2560x1440
    // drawable therefore takes the draw path below.
    const bool copyable = source->width() == drawable->width() && source->height() == drawable->height() &&
                          source->pixelFormat() == drawable->pixelFormat() && source->sampleCount() == 1 &&
                          drawable->sampleCount() == 1 && !drawable->framebufferOnly();
    if (!copyable)
        return BlitToMetalDrawable(*source, drawable);
    MetalCommandContext& context = device->GetCommandContext();
    MTLBlitCommandEncoder* blit = context.BeginBlitEncoder();
    if (blit == nullptr)
        return false;
    blit->copyFromTexture(source, 0, 0, MTLOrigin{0, 0, 0}, MTLSize{source->width(), source->height(), 1}, drawable, 0,
                          0, MTLOrigin{0, 0, 0});
    // Metal allows one open encoder on a command buffer at a time, so this one must end before
    // other work is encoded.
    context.EndAuxEncoder();
    return true;
}

bool BlitToBackBufferMTL(const RenderSurfaceMetal& source, const RenderSurfaceMetal& target,
                         MTLTexture* (*acquireDrawable)())
{
    // A multisampled surface is read through its resolve texture, which holds the single-sample
    // result.
    MTLTexture* from = source.resolveTexture != nullptr ? source.resolveTexture : source.texture;
    // When a callback is given, its answer decides alone: a null drawable does not fall back to
    // the target's own texture.
    MTLTexture* into = acquireDrawable != nullptr ? acquireDrawable() : target.texture;
    if (from == nullptr || into == nullptr)
        return false;
    // The records hold plain pointers: the caller keeps both textures until the frame completes.
    return BlitToMetalDrawable(*from, MTLRef<MTLTexture>(MTLRef<MTLTexture>(), into));
}

MTLCommandBuffer* EnsureMetalCommandBufferForPresent()
{
    GfxDeviceMetal* device = CurrentMetalDevice();
    if (device == nullptr)
        return nullptr;
    device->GetCommandContext().EnsureCommandBuffer();
    return device->GetCommandContext().GetCommandBuffer();
}

bool HasWideColorFormatsMTL()
{
    // The device test comes first, so the Metal capabilities are read only when a Metal device is
    // current.
    return CurrentMetalDevice() != nullptr && GetGraphicsCapsMetal().hasWideColorFormats;
}

const MetalShellSurfaceHooks& GetMetalShellSurfaceHooks()
{
    // Built once, on first call. Entries are assigned by name, so their order in the list does not
    // matter, but an entry added to the list also needs an assignment here.
    static const MetalShellSurfaceHooks hooks = []
    {
        MetalShellSurfaceHooks h;
        h.wrapColorTexture = &WrapColorTextureMTL;
        h.wrapDepthStencilTextures = &WrapDepthStencilTexturesMTL;
        h.makePlaceholderSurface = &MakePlaceholderSurfaceMTL;
        h.blitToBackBuffer = &BlitToBackBufferMTL;
        h.isColorGamutSupported = &IsColorGamutSupported;
        h.hasWideColorFormats = &HasWideColorFormatsMTL;
        return h;
    }();
    return hooks;
}

#define ENGINE_HOOK_TABLE MetalShellSurfaceHooks
#define ENGINE_HOOK_TABLE_OBJECT GetMetalShellSurfaceHooks()
#define ENGINE_HOOK_TABLE_LIST "Runtime/GfxDevice/metal/MetalShellSurfaceHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
