// Texture2D: creation, device-size copies, synchronous upload, sampler settings
// and the device texture lifetime.
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureDeviceSize.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Graphics/Texture/TextureImageBlit.h"
#include "Runtime/Graphics/Texture/TextureImageRoutines.h"
#include "Runtime/Graphics/Texture/TextureUpload.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

// One record for the whole class; RegisterTexture2DClass below passes it to the type registry
// together with the base record of Texture.
ObjectTypeInfo Texture2D::s_TypeRecord;

namespace
{
// Inclusive limit per side: InitTexture accepts 16384 and refuses 16385.
const int kMaxTextureSize = 16384;

bool IsPowerOfTwo(int value)
{
    // A power of two has a single bit set, so clearing its lowest bit leaves nothing: 256 & 255 is
    // 0, while 300 & 299 is 296. Zero also passes, so an empty texture counts as a power of two.
    return (value & (value - 1)) == 0;
}

bool IsCreatableFormat(int format)
{
    // The gaps are deliberate parts of the test: 28, 29 and 37 to 40 are refused, as is everything
    // below 1 or above 63. Passing here is not enough, since InitTexture asks the device caps
    // next.
    return (format >= 1 && format <= 27) || (format >= 30 && format <= 36) || (format >= 41 && format <= 63);
}
} // namespace

Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    // The unscaled ID is reserved up front, before it is known whether a second device texture is
    // needed. Its counterpart is the FreeTextureID call in CleanupBeforeDestroy, which goes
    // through the same backend device.
    if (GfxDevice* device = GetBackendGfxDevicePointer())
        m_UnscaledTexID = device->CreateTextureID();
}

Texture2D::~Texture2D()
{
    // Only the reference to the CPU pixels is given up here. Device textures and the unscaled ID
    // are handled by CleanupBeforeDestroy, which has to run earlier.
    DropTextureData();
}

void Texture2D::SetDefaultValues()
{
    Texture::SetDefaultValues();
    m_TextureSettings.Reset();
}

MemoryLabel Texture2D::GetDataLabel() const
{
    // Pixel storage follows the object into the texture cache label; under any other object label
    // it is counted as kMemTexture.
    return GetMemoryLabel() == kMemTextureCache ? GetMemoryLabel() : MemoryLabel(kMemTexture);
}

int Texture2D::GetEffectiveFormat() const
{
    // The format of the live data wins over the recorded one. Once the pixels are dropped,
    // m_TextureFormat answers instead, and -1 there means that none was recorded, which yields 5.
    if (m_TexData != nullptr)
        return m_TexData->m_Format;
    return m_TextureFormat != -1 ? m_TextureFormat : 5;
}

void Texture2D::DropTextureData()
{
    // This gives back one reference, so other holders of the same data keep it. Clearing the
    // pointer makes a repeated call do nothing.
    if (m_TexData != nullptr)
        m_TexData->Release();
    m_TexData = nullptr;
}

void Texture2D::GetTexelSize(float& x, float& y) const
{
    // With a separate unscaled texture on the device, the texel size is that of the source, not of
    // the device-size copy: a 300 wide texture held in a 512 wide copy reports 1/300. The size
    // checks keep the division away from zero.
    if (m_UnscaledLoaded && m_Width > 0 && m_Height > 0)
    {
        x = 1.0f / float(m_Width);
        y = 1.0f / float(m_Height);
        return;
    }
    Texture::GetTexelSize(x, y);
}

bool Texture2D::IsNonPowerOfTwoAllowed() const
{
    const TextureDeviceCaps& caps = GetTextureDeviceCaps();
    // Support level 0 refuses outright. Level 1 refuses compressed formats if the caps demand it,
    // and whatever is left depends on whether the texture has mips.
    if (caps.npotSupport == 0)
        return false;
    if (caps.npotSupport == 1 && caps.requiresPowerOfTwoCompressed && IsCompressedTextureFormat(GetEffectiveFormat()))
        return false;
    return IsNPOTTextureAllowed(HasMipMaps());
}

bool Texture2D::IsReloadable() const
{
    if (m_IsUnreloadable)
        return false;
    // Pixels dropped after upload come back only by reloading the file.
    return m_TexData != nullptr || m_IsReadable || CanReloadFromDisk();
}

// Every check that can fail comes before the first change to the object, so a false result leaves
// the earlier texture as it was. The last two refusals, a bad image count and an oversized total,
// log nothing.
bool Texture2D::InitTexture(int width, int height, int format, uint32_t flags, int imageCount, int mipCount,
                            intptr_t nativeTexture)
{
    // Zero is a valid size here; UploadTexture later returns early for such a texture.
    if (width < 0 || height < 0 || width > kMaxTextureSize || height > kMaxTextureSize)
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsCreatableFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    if (!GetTextureDeviceCaps().IsTextureFormatSupported(format))
    {
        char message[96];
        std::snprintf(message, sizeof(message), "TextureFormat %d is not supported on this platform", format);
        ErrorStringObject(message, GetInstanceID());
        return false;
    }
    const bool wantMips = (flags & kTextureCreateMipChain) != 0;
    int64_t imageSize = 0;
    // A count of -1 asks for the full chain when mips are wanted. It is counted on the device
    // size, which can differ from the requested size.
    if (mipCount == -1)
    {
        mipCount = wantMips ? CalculateMipMapCount(GetGPUTextureSize(width, true, format),
                                                   GetGPUTextureSize(height, true, format), 1)
                            : 1;
    }
    const int levels = wantMips ? mipCount : 1;
    // Sizes are summed in 64 bits for one image at the source size. For 4x4 with four bytes per
    // pixel and three levels this gives 64 + 16 + 4 = 84.
    for (int mip = 0; mip < levels; ++mip)
        imageSize += GetMipLevelSize(width, height, format, mip);
    const int64_t padding = IsCompressedTextureFormat(format) ? 0 : GetBytesPerPixel(format);
    // The total, plus one spare pixel for uncompressed formats, must fit a signed 32-bit value. At
    // 16384x16384 with four bytes per pixel and one level, an image takes 1073741824 bytes: one
    // image fits, two reach 2147483648 and are refused.
    if (imageCount < 0 || imageSize * imageCount > INT32_MAX || imageSize * imageCount + padding > INT32_MAX)
        return false;
    if (nativeTexture != 0)
    {
        if (GfxDevice* device = GetGfxDevicePointer())
            device->RegisterNativeTexture(m_TexID, nativeTexture, kTexDim2D);
        // The native flag makes InitTextureInternal allocate no pixel storage and makes
        // DeleteGPUTextures unregister the ID later.
        flags |= kTextureCreateNative;
    }
    InitTextureInternal(width, height, format, imageSize, flags, imageCount, mipCount);
    return true;
}

// Takes its arguments as already checked by InitTexture and reports no failure. imageSize covers
// one image with its mips, not all images together.
void Texture2D::InitTextureInternal(int width, int height, int format, int64_t imageSize, uint32_t flags,
                                    int imageCount, int mipCount)
{
    // This runs before m_CreationFlags is overwritten, because DeleteGPUTextures reads the flags
    // of the earlier texture to see whether it was a native one. The keep flag limits the cleanup
    // to the CPU pixels.
    if (flags & kTextureCreateKeepDeviceTextures)
        DropTextureData();
    else
        DeleteGPUTexturesAndData();
    const bool wantMips = (flags & kTextureCreateMipChain) != 0;
    m_CreationFlags = flags;
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = int32_t(imageSize);
    m_ImageCount = imageCount;
    m_GPUWidth = GetGPUTextureSize(width, wantMips, format);
    m_GPUHeight = GetGPUTextureSize(height, wantMips, format);
    const int fullMips = CalculateMipMapCount(m_GPUWidth, m_GPUHeight, 1);
    // A count outside the valid range becomes 1 and is not clamped to the nearest limit. A 256x256
    // device size has nine levels, so 9 is kept while 10 turns into 1.
    m_MipCount = (mipCount >= 1 && mipCount <= fullMips) ? mipCount : 1;
    if (!(flags & kTextureCreateNative))
        m_TexData = new SharedTextureData(GetDataLabel(), width, height, format, imageSize, imageCount, m_MipCount,
                                          true, !(flags & kTextureCreateDontFill));
    // The texel size starts from the device size, with 1 standing in for an empty side.
    // PrepareUploadData replaces it if the source can go up at its own size.
    m_TexelSizeX = m_GPUWidth > 0 ? 1.0f / float(m_GPUWidth) : 1.0f;
    m_TexelSizeY = m_GPUHeight > 0 ? 1.0f / float(m_GPUHeight) : 1.0f;
    // Judged on the requested size, not the device size, since PrepareUploadData uses it to decide
    // whether the source needs a device-size copy.
    m_PowerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height);
}

void Texture2D::UnshareTextureData()
{
    // Call this before writing pixels that another holder may share. A sole owner writes in place
    // and pays for no copy.
    if (m_TexData == nullptr || m_TexData->m_RefCount.load() == 1)
        return;
    // The copy is taken before the release, as the release could end the life of the data being
    // copied.
    SharedTextureData* copy = m_TexData->Clone();
    m_TexData->Release();
    m_TexData = copy;
}

SharedTextureData* Texture2D::CreateDeviceSizedData(int format) const
{
    const bool hasMips = HasMipMaps();
    // The dimensions come from the source format even when another format is asked for. That gives
    // the scaled RGBA32 copy and the padded compressed copy of one texture the same size.
    // m_TexData must not be null, and the caller releases the result.
    const int width = GetGPUTextureSize(m_Width, hasMips, m_TexData->m_Format);
    const int height = GetGPUTextureSize(m_Height, hasMips, m_TexData->m_Format);
    const int mips = hasMips ? CalculateMipMapCount(width, height, 1) : 1;
    const int64_t imageSize = GetTextureMipChainSize(width, height, format, mips);
    return new SharedTextureData(GetDataLabel(), width, height, format, imageSize, m_TexData->m_ImageCount, mips, true,
                                 true);
}

namespace
{
// Offset of a mip level inside one image.
int64_t MipOffset(int width, int height, int format, int mip)
{
    // The size of a chain of mip levels is the sum of all levels before this one, which is where
    // this one starts. For 4x4 with four bytes per pixel, level 2 begins at 64 + 16 = 80.
    return GetTextureMipChainSize(width, height, format, mip);
}

// Fills the destination's levels by scaling the nearest source level.
void FillScaled(const SharedTextureData& source, SharedTextureData& destination, int mipCount)
{
    const int sourceFormat = source.m_Format;
    const bool compressed = IsCompressedTextureFormat(sourceFormat);
    for (int image = 0; image < destination.m_ImageCount; ++image)
    {
        for (int mip = 0; mip < std::min(mipCount, destination.m_MipCount); ++mip)
        {
            const int dw = std::max(1, destination.m_Width >> mip), dh = std::max(1, destination.m_Height >> mip);
            // The level is chosen by size, not by index, and held to the last one the source has.
            // A source with a single level therefore feeds every destination level.
            const int sourceMip =
                std::min(CalculateMipLevelForSize(source.m_Width, source.m_Height, dw, dh), source.m_MipCount - 1);
            const int sw = std::max(1, source.m_Width >> sourceMip), sh = std::max(1, source.m_Height >> sourceMip);
            const uint8_t* level =
                source.GetImage(image) + MipOffset(source.m_Width, source.m_Height, sourceFormat, sourceMip);
            uint8_t* target = const_cast<SharedTextureData&>(destination).GetImage(image) +
                              MipOffset(destination.m_Width, destination.m_Height, destination.m_Format, mip);
            const int targetRow = GetRowBytesFromWidthAndFormat(dw, destination.m_Format);
            // Uncompressed sources are scaled in their own format, so the destination must have
            // been created with that same format.
            if (!compressed)
            {
                BlitTexturePixels(level, sw, sh, GetRowBytesFromWidthAndFormat(sw, sourceFormat), target, dw, dh,
                                  targetRow, sourceFormat, 2);
                continue;
            }
            // Block formats decode in whole 4x4 blocks, so the buffer is rounded up: 5 becomes 8,
            // 4 stays 4 and 1 becomes 4. The blit still reads only sw by sh pixels, with the
            // padded width as its row length.
            const int pw = (sw + 3) & ~3, ph = (sh + 3) & ~3;
            dynamic_array<uint8_t> decoded(size_t(pw) * ph * 4, kMemTempAlloc);
            if (DecompressTextureImage(sourceFormat, kTexFormatRGBA32, sw, sh, level,
                                       size_t(GetTextureImageSize(sw, sh, sourceFormat)), pw, ph, decoded.data()))
                BlitTexturePixels(decoded.data(), sw, sh, pw * 4, target, dw, dh, targetRow, kTexFormatRGBA32, 2);
        }
    }
}

// The source at the top-left of each device-size level; the rest repeats its edges
// (uncompressed) or is zero (compressed).
void FillPadded(const SharedTextureData& source, SharedTextureData& destination, int mipCount)
{
    const int format = source.m_Format;
    const bool compressed = IsCompressedTextureFormat(format);
    const int pixelBytes = compressed ? 0 : GetBytesPerPixel(format);
    for (int image = 0; image < destination.m_ImageCount; ++image)
    {
        // Levels are copied one to one, so the source count limits the loop too, unlike in
        // FillScaled. Destination levels past it are not written here.
        for (int mip = 0; mip < std::min({mipCount, destination.m_MipCount, source.m_MipCount}); ++mip)
        {
            const int dw = std::max(1, destination.m_Width >> mip), dh = std::max(1, destination.m_Height >> mip);
            const int sw = std::max(1, source.m_Width >> mip), sh = std::max(1, source.m_Height >> mip);
            const uint8_t* level = source.GetImage(image) + MipOffset(source.m_Width, source.m_Height, format, mip);
            uint8_t* target =
                destination.GetImage(image) + MipOffset(destination.m_Width, destination.m_Height, format, mip);
            if (compressed)
            {
                // Compressed levels are copied without decoding, so they keep their format and
                // exact contents.
                CopyCompressedImagePadded(format, level, size_t(GetTextureImageSize(sw, sh, format)), sw, sh, target,
                                          dw, dh, true);
                continue;
            }
            const int targetRow = dw * pixelBytes;
            const int sourceRow = sw * pixelBytes;
            // The copy is clipped to the smaller of both sizes, since the destination may also be
            // the smaller one.
            for (int y = 0; y < std::min(sh, dh); ++y)
                std::memcpy(target + size_t(y) * targetRow, level + size_t(y) * sourceRow,
                            size_t(std::min(sw, dw)) * pixelBytes);
            // With a 300x200 source in a 512x256 level, columns 300 to 511 and rows 200 to 255 are
            // filled from the nearest edge. Filtering at the border then meets matching colours.
            ReplicateImageEdges(target, dw, dh, targetRow, pixelBytes, std::min(sw, dw), std::min(sh, dh));
        }
    }
}
} // namespace

// Hands out two references, which the caller must release one by one even when both point to the
// same data. It needs m_TexData and a size above zero, because it divides by the width and height.
void Texture2D::PrepareUploadData(SharedTextureData*& main, SharedTextureData*& unscaled)
{
    if (m_TextureDimension == kTexDimAny)
        m_TextureDimension = kTexDim2D;
    const int format = m_TexData->m_Format;
    const int block = GetTextureBlockRounding(format);
    // Both sides must be whole multiples of the format's block. With a block of 4, a width of 6
    // leaves 2 over and takes the copying path even where other sizes are allowed.
    const bool aligned = m_Width % block == 0 && m_Height % block == 0;
    if (aligned && (m_PowerOfTwo || IsNonPowerOfTwoAllowed()))
    {
        // One reference for main and one for unscaled; with a single one, the second release in
        // UploadTexture would take away the reference this object holds.
        m_TexData->AddRef();
        m_TexData->AddRef();
        main = unscaled = m_TexData;
        m_TexelSizeX = 1.0f / float(m_Width);
        m_TexelSizeY = 1.0f / float(m_Height);
        return;
    }
    SharedTextureData* padded = CreateDeviceSizedData(format);
    FillPadded(*m_TexData, *padded, m_MipCount);
    // In this mode the main texture is the padded copy, so source texels are kept unscaled, and
    // the original data itself fills the unscaled slot.
    if (m_UsageMode == 6)
    {
        main = padded;
        m_TexData->AddRef();
        unscaled = m_TexData;
        return;
    }
    // FillScaled writes decoded pixels and never encodes them again, so a compressed source needs
    // an RGBA32 destination. The padded copy stays compressed.
    SharedTextureData* scaled =
        CreateDeviceSizedData(IsCompressedTextureFormat(format) ? int(kTexFormatRGBA32) : format);
    FillScaled(*m_TexData, *scaled, m_MipCount);
    main = scaled;
    unscaled = padded;
}

void Texture2D::UploadOne(TextureID texture, SharedTextureData& data, uint32_t uploadFlags)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    // The stored colour space counts only while the active one is 1; otherwise 0 goes to both the
    // upload and the sampler settings.
    const int colorSpace = TextureHookActiveColorSpace() == 1 ? m_ColorSpace : 0;
    TextureUploadInstruction instruction;
    instruction.data = data.m_Data.data();
    instruction.dataSize = size_t(data.m_ImageSize);
    instruction.width = data.m_Width;
    instruction.height = data.m_Height;
    instruction.format = data.m_Format;
    instruction.mipCount = data.m_MipCount;
    instruction.uploadFlags = uploadFlags;
    instruction.usageMode = m_UsageMode;
    instruction.colorSpace = colorSpace;
    instruction.masterTextureLimit = GetGlobalTextureMipLimit();
    UploadTexture2DData(*device, texture, instruction);
    // The mip and power-of-two arguments are taken from the data just uploaded, not from the
    // object, because main and unscaled can differ in size.
    TextureSettings::Apply(m_TextureSettings, texture, m_TextureDimension, data.m_MipCount > 1, colorSpace,
                           GetShadowSamplingMode(), !(IsPowerOfTwo(data.m_Width) && IsPowerOfTwo(data.m_Height)));
}

void Texture2D::UploadTexture()
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    // An empty size has to stop here, ahead of the divisions in PrepareUploadData.
    if (m_Width == 0 || m_Height == 0 || !m_TexData->HasStorage())
        return;
    SharedTextureData* main = nullptr;
    SharedTextureData* unscaled = nullptr;
    PrepareUploadData(main, unscaled);
    if (m_UsageMode == 6)
    {
        // The padded copy is the only texture in this mode, so the device size and texel size are
        // taken from it.
        m_GPUWidth = main->m_Width;
        m_GPUHeight = main->m_Height;
        m_TexelSizeX = 1.0f / float(m_GPUWidth);
        m_TexelSizeY = 1.0f / float(m_GPUHeight);
    }
    UploadOne(m_TexID, *main, m_IsReadable ? 3u : 1u);
    RegisterTextureID();
    m_Uploaded = true;
    // Main can be the same object as unscaled; the second reference keeps it alive for the upload
    // below.
    main->Release();
    // A second device texture is made only if the device size differs from the source, such as 512
    // against 300. Setting m_UnscaledLoaded switches GetTexelSize to the source size and makes
    // ApplySamplerSettings cover both IDs.
    if ((m_Width != m_GPUWidth || m_Height != m_GPUHeight) && m_UsageMode != 6)
    {
        m_UnscaledLoaded = true;
        UploadOne(m_UnscaledTexID, *unscaled, 1u);
    }
    unscaled->Release();
    if (GfxDevice* device = GetGfxDevicePointer())
        device->SetTextureName(m_TexID, GetName());
    // This comes last because the uploads read the pixels. Afterwards ExtractImage fails for an
    // unreadable texture, and a new upload needs the file.
    if (!m_IsReadable)
        DropTextureData();
}

void Texture2D::ApplySamplerSettings()
{
    // This edits the stored settings themselves, so filtering the format does not support is gone
    // from later uploads as well.
    m_TextureSettings.ClearUnsupportedFiltering(GetEffectiveFormat());
    const int colorSpace = TextureHookActiveColorSpace() == 1 ? m_ColorSpace : 0;
    TextureSettings::Apply(m_TextureSettings, m_TexID, m_TextureDimension, HasMipMaps(), colorSpace,
                           GetShadowSamplingMode(), !m_PowerOfTwo);
    if (m_UnscaledLoaded)
        TextureSettings::Apply(m_TextureSettings, m_UnscaledTexID, m_TextureDimension, HasMipMaps(), colorSpace,
                               GetShadowSamplingMode(), !m_PowerOfTwo);
}

void Texture2D::DeleteGPUTextures()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    if ((m_CreationFlags & kTextureCreateNative) && m_TexID != 0)
        device->UnregisterNativeTexture(m_TexID);
    // Each flag is cleared with its texture so that it is not deleted twice. The IDs themselves
    // stay reserved, which lets a later UploadTexture fill them again.
    if (m_Uploaded)
    {
        device->DeleteTexture(m_TexID);
        m_Uploaded = false;
    }
    if (m_UnscaledLoaded)
    {
        device->DeleteTexture(GetUnscaledTextureID());
        m_UnscaledLoaded = false;
    }
}

void Texture2D::DeleteGPUTexturesAndData()
{
    DropTextureData();
    DeleteGPUTextures();
}

void Texture2D::CleanupBeforeDestroy()
{
    // Device textures are deleted while their IDs are still valid; the base class cleanup comes
    // last.
    DeleteGPUTextures();
    if (m_UnscaledTexID != 0)
    {
        // The lookup entry is removed only if it leads to this object, so an entry owned by
        // another texture stays in place.
        if (FindTextureByID(m_UnscaledTexID) == this)
            UnregisterTextureIDOf(m_UnscaledTexID);
        if (GfxDevice* device = GetBackendGfxDevicePointer())
            device->FreeTextureID(m_UnscaledTexID);
        m_UnscaledTexID = 0;
    }
    Texture::CleanupBeforeDestroy();
}

void Texture2D::UnloadFromGfxDevice(bool force)
{
    // UploadToGfxDevice does nothing for an unreloadable texture, so an unload could not be
    // undone; only a forced one goes through.
    if (m_IsUnreloadable && !force)
        return;
    DeleteGPUTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    // The reload awakes the object again, which uploads it.
    if (ReloadFromDiskKeepSettings(m_TexData != nullptr, m_IsReadable))
        return;
    // Reached when the pixels are in memory or no reload took place. With no pixels at all,
    // UploadTexture logs an error.
    UploadTexture();
}

bool Texture2D::ExtractImage(ImageView& destination, int blitMode, bool chooseMip, int imageIndex) const
{
    if (m_TexData == nullptr || !m_TexData->HasStorage())
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_TexData->m_ImageCount)
        return false;
    const SharedTextureData& data = *m_TexData;
    int mip = 0;
    if (chooseMip)
    {
        int destinationWidth = 0, destinationHeight = 0;
        GetImageViewSize(destination, destinationWidth, destinationHeight);
        // The last level is the limit, so a tiny destination reads the smallest level that exists.
        mip = std::min(CalculateMipLevelForSize(data.m_Width, data.m_Height, destinationWidth, destinationHeight),
                       data.m_MipCount - 1);
    }
    const int width = std::max(1, data.m_Width >> mip), height = std::max(1, data.m_Height >> mip);
    const uint8_t* level =
        data.GetImage(imageIndex) + GetTextureMipChainSize(data.m_Width, data.m_Height, data.m_Format, mip);
    if (!IsCompressedTextureFormat(data.m_Format))
        return BlitTexturePixelsIntoView(level, width, height, GetRowBytesFromWidthAndFormat(width, data.m_Format),
                                         data.m_Format, destination, blitMode);
    // A 6x3 level decodes into 8x4, which takes 128 bytes with rows of 32; only the 6x3 part
    // reaches the destination.
    const int paddedWidth = (width + 3) & ~3, paddedHeight = (height + 3) & ~3;
    dynamic_array<uint8_t> decoded(size_t(paddedWidth) * paddedHeight * 4, kMemTempAlloc);
    if (!DecompressTextureImage(data.m_Format, kTexFormatRGBA32, width, height, level,
                                size_t(GetTextureImageSize(width, height, data.m_Format)), paddedWidth, paddedHeight,
                                decoded.data()))
        return false;
    return BlitTexturePixelsIntoView(decoded.data(), width, height, paddedWidth * 4, kTexFormatRGBA32, destination,
                                     blitMode);
}

void Texture2D::RebuildMipMap()
{
    if (m_TexData == nullptr || !m_TexData->HasStorage())
        return;
    // Either sign of mips is enough to go on; a texture with neither has no chain to rebuild.
    if (!(m_CreationFlags & kTextureCreateMipChain) && !HasMipMaps())
        return;
    if (IsCompressedTextureFormat(m_TexData->m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // The builder writes the whole chain of the data size; older storage may hold less.
    const int32_t fullChain = GetFullMipChainSize(m_TexData->m_Width, m_TexData->m_Height, m_TexData->m_Format);
    // A 4x4 texture with four bytes per pixel needs 84 bytes for its chain. Storage for the first
    // level alone holds 64, and building into it would write past its end.
    if (m_TexData->m_ImageSize < fullChain)
        return;
    // The builder writes in place, so shared pixels are copied first; otherwise other holders
    // would see their mips change. The loop must read m_TexData afterwards, as the pointer may be
    // new.
    UnshareTextureData();
    for (int image = 0; image < m_TexData->m_ImageCount; ++image)
        CreateMipMaps(m_TexData->GetImage(image), m_TexData->m_Width, m_TexData->m_Height, 1, m_TexData->m_Format);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        // Both flags are set ahead of the upload, since UploadTexture drops the pixels based on
        // m_IsReadable. From then on UploadToGfxDevice and an unforced UnloadFromGfxDevice return
        // at once.
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    // Compressed textures skip the mip rebuild even when it is requested, because RebuildMipMap
    // refuses them with an error.
    if (!IsCompressedTextureFormat(GetEffectiveFormat()) && updateMipmaps)
        RebuildMipsAndUpload();
    else
        UpdateImageData();
}

void RegisterTexture2DClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(Texture2D::s_TypeRecord, Texture::GetClassTypeRecord(), "Texture2D", "",
                                  kClassIDTexture2D, sizeof(Texture2D), &ProduceObjectOfClass<Texture2D>, false));
}

// Constructed during static initialization, so no other code in this file has to call the
// registration function.
static ClassRegistrar s_Texture2DRegistrar(&RegisterTexture2DClass);
