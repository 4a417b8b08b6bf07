// The render texture's texture interface, its stored form (three flag bits stored as bools), its
// secondary texture ID, the list of loaded render textures and the load and destruction steps.
#include "Runtime/Graphics/Texture/RenderTexture.h"

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTextureRegistry.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// Keeps a render texture's description, loaded-list membership and secondary texture ID in step
// with its life as an object. Transfer fills m_Desc from the stored form. AwakeAfterLoad then
// corrects what was read and puts the texture at the front of the registry's list.
// CleanupBeforeDestroy takes that apart, surfaces first, and leaves the secondary ID for the
// destructor to free. m_InLoadedList records list membership, so both steps know whether there is
// an entry to remove.
ObjectTypeInfo RenderTexture::s_TypeRecord;

namespace
{
// Changes the one bit and keeps the rest: flags 0x82 with bit 4 turned on give 0x86, and with bit
// 2 turned off give 0x80.
void SetRenderTextureFlag(uint32_t& flags, uint32_t bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}
} // namespace

RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    // The same wrap value on all three axes that AwakeAfterLoad forces on depth formats.
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    // Without a device the ID stays 0, which the clean-up and the destructor read as nothing to
    // give back.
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
    // Comes first so that the hook below sees the texture after its surfaces are gone.
    Release();
    if (GetTextureHooks().checkReleasedTargetTexture != nullptr)
        GetTextureHooks().checkReleasedTargetTexture(*this);
    if (m_InLoadedList)
    {
        RenderTextureRegistry::RemoveLoaded(this);
        m_InLoadedList = false;
    }
    // Ends the ID's registration only; the number itself is still held until the destructor frees
    // it.
    if (m_SecondaryTexID != 0)
        UnregisterTextureIDOf(m_SecondaryTexID);
    Texture::CleanupBeforeDestroy();
}

void RenderTexture::AwakeAfterLoad(int32_t mode)
{
    Texture::AwakeAfterLoad(mode);
    // Stored sizes can be zero or negative. A width of 0 becomes 1 here, and an antiAliasing of 64
    // is cut to 32.
    m_Desc.width = std::max(m_Desc.width, 1);
    m_Desc.height = std::max(m_Desc.height, 1);
    m_Desc.volumeDepth = std::max(m_Desc.volumeDepth, 1);
    m_Desc.antiAliasing = std::clamp(m_Desc.antiAliasing, 1, 32);
    if (HasDepthFormat())
    {
        m_Desc.flags &= ~RenderTextureDesc::kFlagMipMap;
        m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    }
    // A cube's faces are square, so the stored height is overruled by the width.
    if (m_Desc.dimension == kRTDimensionCube)
        m_Desc.height = m_Desc.width;
    // A second load of the same object moves its entry to the front instead of listing it twice.
    if (m_InLoadedList)
        RenderTextureRegistry::RemoveLoaded(this);
    RenderTextureRegistry::AddLoadedFront(this);
    m_InLoadedList = true;
    UpdateTexelSize((m_Desc.flags & RenderTextureDesc::kFlagMipMap) != 0);
}

int RenderTexture::GetLoadedCount()
{
    return RenderTextureRegistry::GetLoadedCount();
}

// A cube array returns volumeDepth as it stands, not multiplied by six: a depth of 12 gives 12
// images.
int RenderTexture::GetImageCount() const
{
    switch (m_Desc.dimension)
    {
    case kRTDimension3D:
    case kRTDimension2DArray:
    case kRTDimensionCubeArray:
        return m_Desc.volumeDepth;
    case kRTDimensionCube:
        return 6;
    default:
        return 1;
    }
}

// Reading and writing share this body, so the order of the calls is the order of the fields in the
// stored form.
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
        SetRenderTextureFlag(m_Desc.flags, RenderTextureDesc::kFlagMipMap, mipMap);
        SetRenderTextureFlag(m_Desc.flags, RenderTextureDesc::kFlagGenerateMips, generateMips);
        SetRenderTextureFlag(m_Desc.flags, RenderTextureDesc::kFlagSRGB, sRGB);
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

// A static object, so the registration function is handed over during program start-up without a
// call from elsewhere in this code.
static ClassRegistrar s_RenderTextureRegistrar(&RegisterRenderTextureClass);
