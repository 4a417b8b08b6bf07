#pragma once
// The temporary textures of one deferred frame: the camera stack's built-in temporaries when a
// stack is rendering (it releases them after the camera), else plain pool temporaries that the
// loop hands back itself at its end.
#include <cstdint>

class RenderTexture;

// Built-in temporary texture kinds of the deferred paths.
enum : int
{
    kDeferredDepthNormalsTexture = 4,
    kDeferredDepthCopyTexture = 5,
    kDeferredBasePassDepthTexture = 6,
    kDeferredGBufferTexture0 = 10,
    kDeferredGBufferTexture1 = 11,
    kDeferredGBufferTexture2 = 12,
    kDeferredGBufferTexture3 = 13,
    kDeferredReflectionsTexture = 14,
    kDeferredGBufferTexture4 = 16,
};

// A texture of the kind, named and point filtered, its surfaces created; null when none can be had.
// A non-positive size is the current camera's.
RenderTexture* GetDeferredFrameTexture(int kind, int width, int height, int depthFormat, int colorFormat,
                                       int colorSpace, const char* name, uint32_t requestFlags = 0);
// Hands back the pool temporaries taken outside a camera stack.
void ReleaseDeferredFrameTextures();
