#pragma once
// The GLES device's render surface: the engine's surface fields followed by
// the GL objects behind a surface without texture.
#include <cstdint>

#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

enum
{
    kRenderSurfaceGLESSRGB = 1u << 2,
    kRenderSurfaceGLESNoStorage = 1u << 6,
    kRenderSurfaceGLESMultiview = 1u << 9,
};

struct RenderSurfaceGLES : RenderSurfaceBase
{
    int32_t layerCount = 1;
    int32_t* userCount = nullptr;
    GLuint renderbuffer = 0;
    int32_t format = 0;
    GLuint stencilRenderbuffer = 0;
};

inline bool HasStorage(const RenderSurfaceBase* surface)
{
    return surface != nullptr && (surface->flags & kRenderSurfaceGLESNoStorage) == 0;
}
