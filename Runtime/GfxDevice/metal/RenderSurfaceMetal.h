#pragma once
// The Metal render-surface record. The device core copies surface records
// bytewise, so it holds plain pointers: its textures are owned by the texture
// registry or, for the back buffer, by the display.
#include "Runtime/GfxDevice/RenderSurface.h"
#include "StandIns/Metal/MTLTypes.h"

class MTLTexture;

struct RenderSurfaceMetal : RenderSurfaceBase
{
    MTLTexture* texture;        // what passes render into (multisampled when samples > 1)
    MTLTexture* resolveTexture; // the single-sample texture a multisampled colour surface resolves into
    MTLTexture* stencilTexture; // the separate stencil texture of a depth surface
    MTLPixelFormat colorFormat;
    MTLPixelFormat depthFormat;
    MTLPixelFormat stencilFormat;
    uint32_t backendFlags;
};
