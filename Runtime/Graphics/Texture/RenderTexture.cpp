// The render texture's texture interface, its stored form (three flag bits stored as bools), its
// secondary texture ID, and target activation over the render-targets layer's hooks.
#include "Runtime/Graphics/Texture/RenderTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

ObjectTypeInfo RenderTexture::s_TypeRecord;

namespace
{
enum : int32_t
{
    kDimension3D = 3,
    kDimensionCube = 4,
    kDimension2DArray = 5,
    kDimensionCubeArray = 6,
};

void SetFlag(uint32_t& flags, uint32_t bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}
} // namespace

RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    if (GfxDevice* device = GetBackendGfxDevicePointer())
        m_SecondaryTexID = device->CreateTextureID();
}

RenderTexture::~RenderTexture()
{
    // The surfaces and the main ID went with the clean-up; the secondary ID is freed here whether or not
    // the texture was ever made on the device.
    if (m_SecondaryTexID != 0)
        if (GfxDevice* device = GetGfxDevicePointer())
            device->FreeTextureID(m_SecondaryTexID);
}

void RenderTexture::CleanupBeforeDestroy()
{
    if (GfxDevice* device = GetGfxDevicePointer())
    {
        for (RenderSurfaceHandle* handle : {&m_ColorHandle, &m_ResolvedColorHandle, &m_DepthHandle})
            if (*handle != nullptr)
                device->DestroyRenderSurface(*handle);
    }
    m_ColorHandle = m_ResolvedColorHandle = m_DepthHandle = nullptr;
    if (m_SecondaryTexID != 0)
        UnregisterTextureIDOf(m_SecondaryTexID);
    Texture::CleanupBeforeDestroy();
}

int RenderTexture::GetImageCount() const
{
    switch (m_Desc.dimension)
    {
    case kDimension3D:
    case kDimension2DArray:
    case kDimensionCubeArray:
        return m_Desc.volumeDepth;
    case kDimensionCube:
        return 6;
    default:
        return 1;
    }
}

void RenderTexture::SetSurfaceHandles(RenderSurfaceHandle color, RenderSurfaceHandle resolvedColor,
                                      RenderSurfaceHandle depth)
{
    m_ColorHandle = color;
    m_ResolvedColorHandle = resolvedColor;
    m_DepthHandle = depth;
}

bool RenderTexture::Create()
{
    const TextureHooks& hooks = GetTextureHooks();
    return hooks.createRenderTextureSurfaces != nullptr && hooks.createRenderTextureSurfaces(*this);
}

void RenderTexture::ReleaseSurfaceHints()
{
    if (GetTextureHooks().releaseRenderTextureSurfaceHints != nullptr)
        GetTextureHooks().releaseRenderTextureSurfaceHints(*this);
}

void RenderTexture::ActivateAsTarget(RenderTexture* texture, int mipLevel, int cubeFace, int depthLayer, uint32_t flags)
{
    if (texture != nullptr && !texture->EnsureCreated())
        texture = nullptr;
    GfxDevice* device = GetGfxDevicePointer();
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    if (texture != nullptr)
    {
        color = texture->m_ColorHandle;
        depth = texture->m_DepthHandle;
        if (!texture->HasMipMaps())
            mipLevel = 0;
    }
    else
    {
        if (device != nullptr)
        {
            color = device->GetBackBufferColorSurface();
            depth = device->GetBackBufferDepthSurface();
        }
        mipLevel = 0;
    }
    const TextureHooks& hooks = GetTextureHooks();
    if (hooks.setRenderTargetSurfaces != nullptr)
    {
        hooks.setRenderTargetSurfaces(color, depth, texture, mipLevel, cubeFace, depthLayer, flags);
        return;
    }
    if (device == nullptr)
        return;
    RenderTargetSetup setup = MakeSingleTargetSetup(color, depth);
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthLayer;
    setup.flags = flags;
    SetRenderTargets(*device, setup);
}

RenderTexture* RenderTexture::FindBySurface(RenderSurfaceHandle surface)
{
    const TextureHooks& hooks = GetTextureHooks();
    return surface != nullptr && hooks.findRenderTextureBySurface != nullptr ? hooks.findRenderTextureBySurface(surface)
                                                                             : nullptr;
}

RenderTexture* GetRenderTextureFromSurface(int colorIndex)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return nullptr;
    if (RenderSurfaceHandle color = device->GetActiveRenderColorSurface(colorIndex))
        return RenderTexture::FindBySurface(color);
    return RenderTexture::FindBySurface(device->GetActiveRenderDepthSurface());
}

template <class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Texture::Transfer(transfer);
    transfer.Transfer(m_Desc.width, "m_Width");
    transfer.Transfer(m_Desc.height, "m_Height");
    transfer.Transfer(m_Desc.antiAliasing, "m_AntiAliasing");
    // Read into temporaries and stored together, so that a field missing from an older file keeps its
    // value and the flag word changes only in its three bits.
    int32_t depthFormat = m_Desc.depthFormat;
    int32_t colorFormat = m_Desc.colorFormat;
    bool mipMap = (m_Desc.flags & RenderTextureDesc::kFlagMipMap) != 0;
    bool generateMips = (m_Desc.flags & RenderTextureDesc::kFlagGenerateMips) != 0;
    bool sRGB = (m_Desc.flags & RenderTextureDesc::kFlagSRGB) != 0;
    transfer.Transfer(depthFormat, "m_DepthFormat");
    transfer.Transfer(colorFormat, "m_ColorFormat");
    transfer.Transfer(mipMap, "m_MipMap");
    transfer.Transfer(generateMips, "m_GenerateMips");
    transfer.Transfer(sRGB, "m_SRGB");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        m_Desc.depthFormat = depthFormat;
        m_Desc.colorFormat = colorFormat;
        SetFlag(m_Desc.flags, RenderTextureDesc::kFlagMipMap, mipMap);
        SetFlag(m_Desc.flags, RenderTextureDesc::kFlagGenerateMips, generateMips);
        SetFlag(m_Desc.flags, RenderTextureDesc::kFlagSRGB, sRGB);
    }
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_Desc.dimension, "m_Dimension");
    transfer.Transfer(m_Desc.volumeDepth, "m_VolumeDepth");
}

IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

void RegisterRenderTextureClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        RenderTexture::s_TypeRecord, Texture::GetClassTypeRecord(), "RenderTexture", "", kClassIDRenderTexture,
        sizeof(RenderTexture), &ProduceObjectOfClass<RenderTexture>, false));
}

static ClassRegistrar s_RenderTextureRegistrar(&RegisterRenderTextureClass);
