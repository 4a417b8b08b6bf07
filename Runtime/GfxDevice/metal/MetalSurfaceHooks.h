#pragma once
// What the application shell calls on the Metal side of its display surfaces: the shell's textures
// wrapped as engine render surfaces, placeholders until a texture exists, the copy of a finished
// frame into the drawable, the final blit to the back buffer and the colour-gamut query. The shell's
// surface seam reaches them through GetMetalShellSurfaceHooks().
#include <cstdint>

#include "Runtime/Core/Modules/HookCatalog.h"
#include "StandIns/Metal/MTLResources.h"

class MTLCommandBuffer;

struct RenderSurfaceMetal;

// A display buffer's size, samples and whether the engine treats it as the back buffer.
struct MetalSurfaceDesc
{
    int32_t width = 0, height = 0;
    int32_t samples = 1;
    bool backBuffer = true;
};

// The record describes the texture (and the single-sample texture a multisampled one resolves into);
// the caller keeps both alive while the record is in use.
void WrapColorTextureMTL(RenderSurfaceMetal& surface, MTLTexture* texture, MTLTexture* resolve,
                         const MetalSurfaceDesc& desc);
void WrapDepthStencilTexturesMTL(RenderSurfaceMetal& surface, MTLTexture* depth, MTLTexture* stencil,
                                 const MetalSurfaceDesc& desc);
// A record without textures, of the given kind and size, bound to a texture later.
void MakePlaceholderSurfaceMTL(RenderSurfaceMetal& surface, bool color, const MetalSurfaceDesc& desc);

// Copies a finished frame into a drawable on the device's command buffer: a texture copy when the two
// match in size, format and samples and the drawable allows copies, else the final blit (letterboxed).
// False without a Metal device.
bool CopyToMetalDrawable(const MTLRef<MTLTexture>& source, const MTLRef<MTLTexture>& drawable);

// The final blit of a source surface into a target colour surface: into the next drawable when the
// target stands for one (acquireDrawable answers its texture, or null when none is free), else into
// the target's own texture. False when there was nothing to blit into. The textures must live until
// the device's current command buffer completes.
bool BlitToBackBufferMTL(const RenderSurfaceMetal& source, const RenderSurfaceMetal& target,
                         MTLTexture* (*acquireDrawable)());

// The device's command buffer a present is scheduled on, opened when a flush left none (a frame
// rendered straight into its drawable has nothing else to open it); null without a Metal device.
MTLCommandBuffer* EnsureMetalCommandBufferForPresent();

// Whether the current Metal device has the wide-colour (extended range) formats; false without one.
bool HasWideColorFormatsMTL();

struct MetalShellSurfaceHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/GfxDevice/metal/MetalShellSurfaceHooks.def"
#undef ENGINE_HOOK
};
// Every entry filled.
const MetalShellSurfaceHooks& GetMetalShellSurfaceHooks();
