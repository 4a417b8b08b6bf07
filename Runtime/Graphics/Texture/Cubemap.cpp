// Cubemap: square power-of-two faces, the cube upload (which refuses anything but
// six faces of one square size), face mips and the source-texture list.
#include "Runtime/Graphics/Texture/Cubemap.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/AsyncUploadCommand.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/StreamedTextureRange.h"
#include "Runtime/Graphics/Texture/TextureDeviceSize.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// Builds a cube texture on Texture2D's storage and gets it to the device. Creation checks the face
// shape, then asks the base class for six images of one edge length. The data then reaches the
// device either directly, through a cube upload of all six faces in one block, or through a
// command filled in for a streamed read. Both routes force clamp wrapping before the settings are
// used. Mips are rebuilt in place, face by face, after the shared data has been unshared.
ObjectTypeInfo Cubemap::s_TypeRecord;

namespace
{
bool IsPowerOfTwo(int value)
{
    // A power of two has one set bit, so clearing the lowest bit leaves zero: 8 & 7 is 0, while 6
    // & 5 is 4. Zero would pass the bit test, so it is refused first.
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

Cubemap::Cubemap(MemoryLabel label, ObjectCreationMode mode) : Texture2D(label, mode)
{
    // One empty reference per face, so the list has six entries from the start.
    m_SourceTextures.resize_initialized(6, PPtr<Texture2D>());
}

bool Cubemap::InitTexture(int width, int height, int format, uint32_t flags, int, int mipCount, intptr_t nativeTexture)
{
    // A count of -1 leaves the choice to the mip-chain flag. The result only feeds the size check
    // below; the base class receives the count unchanged.
    const bool wantMips = mipCount > 1 || (mipCount == -1 && (flags & kTextureCreateMipChain) != 0);
    if ((!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) && !IsNPOTTextureAllowed(wantMips))
    {
        ErrorStringObject("NPOT Cubemaps are not supported", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    // Six replaces the caller's image count, and the width serves for both edges. The dimension is
    // set only once the base call has succeeded.
    if (!Texture2D::InitTexture(width, width, format, flags, 6, mipCount, nativeTexture))
        return false;
    m_TextureDimension = kTexDimCUBE;
    return true;
}

void Cubemap::ClampWrapModes()
{
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = kTexWrapClamp;
}

void Cubemap::UploadTexture()
{
    // Anything but six faces of one square size would have the device read past the data.
    if (GetGPUWidth() != GetGPUHeight() || m_TexData == nullptr || m_TexData->m_ImageCount != 6 ||
        !m_TexData->HasStorage())
    {
        ErrorString("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6");
        return;
    }
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    // Unsharing comes before the data is bound to a local reference, so that the reference names
    // the block this texture holds afterwards.
    UnshareTextureData();
    SharedTextureData& data = *m_TexData;
    const bool sRGB = TextureHookActiveColorSpace() == 1 && m_ColorSpace != 0;
    // An sRGB lookup that yields 0 falls back to the plain format on the next line.
    const int sRGBFormat = sRGB ? GetGraphicsFormat(data.m_Format, true) : 0;
    const int deviceFormat = sRGBFormat != 0 ? sRGBFormat : GetGraphicsFormat(data.m_Format, false);
    // The extra reference keeps the data alive across the device call.
    data.AddRef();
    // The total is multiplied as size_t: six faces of 400,000,000 bytes make 2,400,000,000, which
    // a 32-bit int could not hold.
    device->UploadTextureCube(m_TexID, data.m_Data.data(), size_t(data.m_ImageSize) * 6, int(data.m_ImageSize),
                              GetGPUWidth(), deviceFormat, m_MipCount, 1u);
    data.Release();
    RegisterTextureID();
    // Clamping precedes the sampler call, so the device receives the clamped modes.
    ClampWrapModes();
    ApplySamplerSettings();
    m_Uploaded = true;
    device->SetTextureName(m_TexID, GetName());
    if (!m_IsReadable)
        DropTextureData();
}

void Cubemap::FillUploadCommand(AsyncUploadCommand& command, int)
{
    command.format = m_TextureFormat;
    command.fileOffset = int64_t(m_StreamData.offset);
    command.faceSize = m_CompleteImageSize;
    // The read spans all faces: 1000 bytes per face and six images give 6000. The count is raised
    // to at least 1, so an image count of zero still asks for one face.
    command.dataSize = int64_t(m_CompleteImageSize) * std::max(m_ImageCount, 1);
    command.imageCount = 1;
    command.width = command.dataWidth = m_Width;
    command.height = command.dataHeight = m_Height;
    ClampWrapModes();
    // The command carries its own packed copy of the settings, so clamping the texture's fields
    // alone would not reach it.
    AsyncUploadSettings settings = UnpackAsyncUploadSettings(command.settings);
    settings.wrapU = settings.wrapV = settings.wrapW = kTexWrapClamp;
    command.settings = PackAsyncUploadSettings(settings);
    // The mip bit is cleared with the others and then set from this texture's own count, so a bit
    // left in the command cannot survive.
    command.flags &= uint8_t(~(kAsyncUploadConvert | kAsyncUploadSecondary | kAsyncUploadHasMipMaps));
    if (m_MipCount > 1)
        command.flags |= kAsyncUploadHasMipMaps;
    const char* reason = nullptr;
    if (!ResolveStreamedTextureRead(m_StreamData.path, m_StreamData.offset, uint64_t(command.dataSize),
                                    m_StreamData.size, command.path, reason))
    {
        ErrorStringObject(reason, GetInstanceID());
        command.refused = true;
    }
    m_Uploaded = true;
}

void Cubemap::RebuildMipMap()
{
    if (m_MipCount == 1)
        return;
    // The format of the loaded data wins over the texture's field, and -1 is treated as ARGB32.
    int format = m_TexData != nullptr ? m_TexData->m_Format : m_TextureFormat;
    if (format == -1)
        format = kTexFormatARGB32;
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_TexData == nullptr || m_TexData->m_ImageCount != 6 || !m_TexData->HasStorage())
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    // Mips are written into the block itself, so it is unshared first; otherwise another holder of
    // the data would see the change.
    UnshareTextureData();
    for (int face = 0; face < 6; ++face)
        CreateMipMaps(m_TexData->GetImage(face), m_Width, m_Width, 1, format);
}

template <class TransferFunction> void Cubemap::Transfer(TransferFunction& transfer)
{
    Texture2D::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

void RegisterCubemapClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(Cubemap::s_TypeRecord, Texture2D::GetClassTypeRecord(), "Cubemap", "",
                                  kClassIDCubemap, sizeof(Cubemap), &ProduceObjectOfClass<Cubemap>, false));
}

static ClassRegistrar s_CubemapRegistrar(&RegisterCubemapClass);
