// Render textures as targets: the set-up handed to the device (load and store actions, mip level
// clamped to the surface), multisample resolves of targets being left, the viewport and the
// projection flip; and finding the texture behind a surface.
#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/RenderTextureRegistry.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"

namespace
{
enum : uint32_t
{
    kActivateKeepViewport = 1u << 0,
    kActivateResolveAll = 1u << 1,
    kActivateDontKeepColor = 1u << 2,
    kActivateDontKeepDepth = 1u << 3,
    kActivateDeviceBits = (1u << 4) | (1u << 5),
    // Shares bit 5 with kActivateDeviceBits, which is copied unshifted into the setup flags, so a
    // caller passing that bit turns the resolves off.
    kSetupSkipResolves = 1u << 5,
};

// Hands over the surface's pending actions and then resets them to 0, so they count for one
// activation only. Memoryless surfaces keep theirs for later ones. With dontKeep set, the load
// action is overridden but the store action still comes from the surface.
void TakeActions(RenderSurfaceHandle surface, bool dontKeep, uint8_t& load, uint8_t& store)
{
    load = dontKeep ? uint8_t(kLoadActionDontCare) : surface->loadAction;
    store = surface->storeAction;
    if ((surface->flags & kSurfaceCreateMemoryless) == 0)
        surface->loadAction = surface->storeAction = 0;
}

bool IsInSetup(const RenderTargetSetup& setup, RenderSurfaceHandle surface)
{
    for (int i = 0; i < setup.colorCount; ++i)
        if (setup.color[i] == surface)
            return true;
    return false;
}

void ApplyTargetSetup(GfxDevice& device, const RenderTargetSetup& setup, RenderTexture* firstTexture, uint32_t flags)
{
    // Resolves must run before SetRenderTargets, since they read the targets still bound on the
    // device.
    if ((setup.flags & kSetupSkipResolves) == 0)
    {
        const int bound = device.GetActiveRenderTargetCount();
        for (int i = 0; i < bound; ++i)
        {
            RenderSurfaceHandle surface = device.GetActiveRenderColorSurface(i);
            // A surface that stays bound in the new setup isn't being left, so it is skipped
            // unless bit 3, carried over from kActivateResolveAll, asks for all of them.
            if (surface == nullptr || ((setup.flags & (1u << 3)) == 0 && IsInSetup(setup, surface)))
                continue;
            RenderTexture* owner = RenderTextureRegistry::FindSurfaceOwner(surface);
            // Surfaces without a registered owner, single-sampled textures and those flagged
            // against resolving are passed over.
            if (owner != nullptr && owner->GetDesc().antiAliasing >= 2 &&
                (owner->GetDesc().flags & RenderTextureDesc::kFlagNoResolve) == 0)
                owner->ResolveAntiAliasedSurface();
        }
    }
    SetRenderTargets(device, setup);
    if ((flags & kActivateKeepViewport) == 0)
    {
        RectInt viewport;
        RenderSurfaceHandle color = setup.color[0];
        // A texture target gets a viewport covering the chosen mip level. At level 3 a 256 x 4
        // surface gives 32 x 1, as the lower bound of 1 keeps the shifted height from reaching 0.
        if (firstTexture != nullptr && color != nullptr && color->backBuffer == 0)
        {
            viewport = RectInt(0, 0, std::max(1, color->width >> setup.mipLevel),
                               std::max(1, color->height >> setup.mipLevel));
        }
        else
        {
            const TextureHooks& hooks = GetTextureHooks();
            // For the back buffer the current camera's viewport comes first, then the full back
            // buffer, and last whatever viewport the device already has.
            if (hooks.currentCameraViewport == nullptr || !hooks.currentCameraViewport(viewport))
            {
                RenderSurfaceHandle back = device.GetBackBufferColorSurface();
                viewport = back != nullptr ? RectInt(0, 0, back->width, back->height) : device.GetViewport();
            }
        }
        device.SetViewport(viewport);
    }
    // Set on every activation, even when the viewport is kept, so a flip for the previous target
    // doesn't linger.
    device.SetInvertProjectionMatrix(firstTexture != nullptr && firstTexture->NeedsProjectionFlip());
}
} // namespace

void RenderTexture::ActivateSurfaces(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                     RenderTexture* const* textures, int mipLevel, int cubeFace, int depthLayer,
                                     uint32_t flags)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    // At least one color slot is filled, so a non-null colors array needs one readable entry even
    // for a count of 0.
    count = std::clamp(count, 1, int(kMaxColorRenderTargets));
    RenderTargetSetup setup = MakeSingleTargetSetup(nullptr, nullptr);
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        // A null array or a null entry stands for the back buffer. The slot can still end up null
        // if the device has none, hence the check before taking actions.
        RenderSurfaceHandle surface = colors != nullptr ? colors[i] : nullptr;
        if (surface == nullptr)
            surface = device->GetBackBufferColorSurface();
        setup.color[i] = surface;
        if (surface != nullptr)
            TakeActions(surface, (flags & kActivateDontKeepColor) != 0, setup.colorLoadAction[i],
                        setup.colorStoreAction[i]);
    }
    if (depth == nullptr)
        depth = device->GetBackBufferDepthSurface();
    setup.depth = depth;
    if (depth != nullptr)
        TakeActions(depth, (flags & kActivateDontKeepDepth) != 0, setup.depthLoadAction, setup.depthStoreAction);

    RenderSurfaceHandle first = setup.color[0];
    // The back buffer is always addressed at level 0; other surfaces are limited to the last level
    // their size allows.
    if (first == nullptr || first->backBuffer != 0)
        mipLevel = 0;
    else
        mipLevel = std::clamp(mipLevel, 0, std::max(CalculateMipMapCount(first->width, first->height, 1) - 1, 0));
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthLayer;
    // Moves the activation bits to their setup places: bits 2 and 3 become 0 and 1, bit 1 becomes
    // 3, and bits 4 and 5 stay. For example, 0x2 gives 0x8 and 0x24 gives 0x21.
    setup.flags = ((flags >> 2) & 3u) | ((flags & kActivateResolveAll) << 2) | (flags & kActivateDeviceBits);
    ApplyTargetSetup(*device, setup, textures != nullptr ? textures[0] : nullptr, flags);
}

void RenderTexture::ActivateAsTarget(RenderTexture* texture, int mipLevel, int cubeFace, int depthLayer, uint32_t flags)
{
    // If the surfaces can't be created, the texture is treated as null, which makes the back
    // buffer the target instead.
    if (texture != nullptr && !texture->CreateSurfaces())
        texture = nullptr;
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    if (texture != nullptr)
    {
        color = texture->m_ColorHandle;
        depth = texture->m_DepthHandle;
        if (!texture->HasMipMaps())
            mipLevel = 0;
    }
    // The locals serve as arrays of one element, matching the count of 1.
    ActivateSurfaces(1, &color, depth, &texture, mipLevel, cubeFace, depthLayer, flags);
}

RenderTexture* RenderTexture::FindBySurface(RenderSurfaceHandle surface)
{
    return surface != nullptr ? RenderTextureRegistry::FindSurfaceOwner(surface) : nullptr;
}

RenderTexture* GetRenderTextureFromSurface(int colorIndex)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return nullptr;
    // Depth is consulted only if the color slot is empty. A bound color surface with no owner,
    // such as one never mapped, returns null without trying depth.
    if (RenderSurfaceHandle color = device->GetActiveRenderColorSurface(colorIndex))
        return RenderTexture::FindBySurface(color);
    return RenderTexture::FindBySurface(device->GetActiveRenderDepthSurface());
}

void SetRenderTextureProperty(RenderTexture* texture, const char* name, ShaderPropertySheet& sheet)
{
    FastTexturePropertyName names(GetPropertyNameID(name));
    // A scale of 1 and an offset of 0 leave texture coordinates unchanged.
    sheet.SetTextureWithScaleOffset(names, texture, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}
