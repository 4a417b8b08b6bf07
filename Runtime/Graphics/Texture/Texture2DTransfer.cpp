// The serialized form of Texture2D. Stored sizes are checked before any storage
// is sized from them, so a damaged file cannot make an upload read past its bytes.
#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceSize.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
const TransferMetaFlags kReadOnlyFieldFlag = 0x10;
const int kMaxStoredSize = 16384;

// Bytes per swapped word of a pixel format stored in the other byte order (0: none).
int SwapWordSize(int format)
{
    switch (format)
    {
    case 2:
    case 7:
    case 9:
    case 13:
    case 15:
    case 16:
    case 17:
        return 2;
    case 6:
    case 18:
    case 19:
    case 20:
    case 22:
    case 23:
        return 4;
    default:
        return 0;
    }
}

void SwapPixels(uint8_t* data, size_t size, int wordSize)
{
    for (size_t i = 0; i + size_t(wordSize) <= size; i += size_t(wordSize))
        std::reverse(data + i, data + i + wordSize);
}
} // namespace

bool Texture2D::IsStoredLayoutValid(int width, int height, int format, int imageSize, int imageCount, int mipCount,
                                    uint32_t storedBytes) const
{
    if (width < 0 || height < 0 || width > kMaxStoredSize || height > kMaxStoredSize || imageCount < 0 ||
        imageSize < 0 || mipCount < 1 || mipCount > 32 || int64_t(imageSize) * imageCount > INT32_MAX)
        return false;
    // An empty texture has no pixels to hold, whatever the stored counts say.
    if (width == 0 || height == 0)
        return storedBytes == 0 && imageSize == 0;
    // A texture with a size has at least one image: uploads and pixel reads take the
    // first image's bytes from storage sized by the count.
    if (imageCount < 1)
        return false;
    const int32_t chainSize = GetTextureMipChainSize(width, height, format, mipCount);
    if (!IsValidTextureFormat(format) || imageSize < chainSize)
        return false;
    if (storedBytes != 0)
        return int64_t(storedBytes) == int64_t(imageSize) * imageCount;
    // Without stored bytes the pixels come from a resource file, which holds exactly the
    // chain of each image; nothing in the stream backs a larger claim, and readable storage
    // is sized from it before any pixel arrives.
    return imageSize == chainSize && imageCount <= GetImageCount();
}

template <class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    if constexpr (!TransferFunction::IsReading())
        UnshareTextureData();
    Texture::Transfer(transfer);
    transfer.SetVersion(2);

    int32_t width = 0, height = 0, imageSize = 0, format = 0, mipCount = 1, imageCount = 0;
    if (!TransferFunction::IsReading() && m_TexData != nullptr)
    {
        width = m_TexData->m_Width;
        height = m_TexData->m_Height;
        imageSize = int32_t(m_TexData->m_ImageSize);
        format = m_TexData->m_Format;
        mipCount = m_TexData->m_MipCount;
        imageCount = m_TexData->m_ImageCount;
    }
    transfer.Transfer(width, "m_Width", kReadOnlyFieldFlag);
    transfer.Transfer(height, "m_Height", kReadOnlyFieldFlag);
    transfer.Transfer(imageSize, "m_CompleteImageSize", kReadOnlyFieldFlag);
    transfer.Transfer(format, "m_TextureFormat", kFieldHiddenFlag);
    if (transfer.IsVersionAtMost(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap");
        mipCount = mipMap ? CalculateMipMapCount(GetGPUTextureSize(width, true, format),
                                                 GetGPUTextureSize(height, true, format), 1)
                          : 1;
    }
    else
    {
        transfer.Transfer(mipCount, "m_MipCount", kReadOnlyFieldFlag);
    }
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", kReadOnlyFieldFlag);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", kFieldHiddenFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    uint32_t byteCount = m_TexData != nullptr ? uint32_t(m_TexData->GetDataSize()) : 0;
    transfer.TransferTypelessData(byteCount, "image data");
    if constexpr (TransferFunction::IsReading())
    {
        DeleteGPUTexturesAndData();
        if (IsStoredLayoutValid(width, height, format, imageSize, imageCount, mipCount, byteCount))
        {
            m_Width = width;
            m_Height = height;
            m_TextureFormat = format;
            m_CompleteImageSize = imageSize;
            m_ImageCount = imageCount;
            m_GPUWidth = GetGPUTextureSize(width, mipCount > 1, format);
            m_GPUHeight = GetGPUTextureSize(height, mipCount > 1, format);
            m_MipCount = mipCount;
            const bool allocate =
                m_IsReadable || byteCount != 0 || (transfer.GetFlags() & kTransferBuiltinResources) != 0;
            m_TexData = new SharedTextureData(GetDataLabel(), width, height, format, imageSize, imageCount, mipCount,
                                              allocate, false);
            m_TexelSizeX = m_GPUWidth > 0 ? 1.0f / float(m_GPUWidth) : 1.0f;
            m_TexelSizeY = m_GPUHeight > 0 ? 1.0f / float(m_GPUHeight) : 1.0f;
            m_PowerOfTwo = (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
            transfer.TransferTypelessDataBytes(byteCount, m_TexData->HasStorage() ? m_TexData->m_Data.data() : nullptr);
            const int wordSize = SwapWordSize(format);
            if (transfer.ConvertEndianness() && wordSize != 0 && byteCount != 0)
                SwapPixels(m_TexData->m_Data.data(), byteCount, wordSize);
        }
        else
        {
            ErrorStringObject("Texture2D data is damaged: its stored sizes do not match its format and pixel bytes",
                              GetInstanceID());
            m_Width = m_Height = m_CompleteImageSize = m_ImageCount = 0;
            m_MipCount = 1;
            transfer.TransferTypelessDataBytes(byteCount, nullptr);
        }
    }
    else
    {
        transfer.TransferTypelessDataBytes(byteCount, m_TexData != nullptr ? m_TexData->m_Data.data() : nullptr);
    }
    transfer.Transfer(m_StreamData, "m_StreamData");
}

IMPLEMENT_OBJECT_SERIALIZE(Texture2D)
