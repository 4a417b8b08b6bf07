// Temporary textures of a deferred frame.
#include "Runtime/Graphics/Camera/RenderLoops/DeferredFrameTextures.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"

namespace
{
// Taken outside a stack; the loop runs on the main thread only.
dynamic_array<RenderTexture*>& LooseTextures()
{
    static dynamic_array<RenderTexture*> s_Textures(kMemTempAlloc);
    return s_Textures;
}
} // namespace

RenderTexture* GetDeferredFrameTexture(int kind, int width, int height, int depthFormat, int colorFormat,
                                       int colorSpace, const char* name, uint32_t requestFlags)
{
    RenderTexture* texture = nullptr;
    if (CameraStackRenderingState* stack = GetCurrentCameraStack())
        texture = stack->GetTemporaryBuiltin(kind, width, height, depthFormat, colorFormat, requestFlags, 1, 0);
    else
    {
        texture = GetTemporaryRenderTexturePool().GetTemporary(width, height, depthFormat, colorFormat, requestFlags,
                                                               colorSpace, 1, 0);
        if (texture != nullptr)
            LooseTextures().push_back(texture);
    }
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->Create();
    // After the surfaces exist, so that the device's texture gets the filter too.
    texture->SetFilterMode(0);
    return texture;
}

void ReleaseDeferredFrameTextures()
{
    dynamic_array<RenderTexture*>& textures = LooseTextures();
    for (RenderTexture* texture : textures)
        GetTemporaryRenderTexturePool().Release(texture);
    textures.clear_dealloc();
}
