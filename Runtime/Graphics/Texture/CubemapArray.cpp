// CubemapArray: creation limits, per-face mips, the cube-array upload and its serialized form.
#include "Runtime/Graphics/Texture/CubemapArray.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/AsyncUploadCommand.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

// Creates, uploads, streams and loads a block of square cube faces. The depth field holds the
// total number of faces, and the cubemap count is derived from it by dividing by six, so a
// conversion is needed wherever one is turned into the other. Creation, streaming and loading size
// a face with the same 64-bit helper, which keeps their block sizes in agreement. Block creation,
// mip rebuilding, the check of stored data and the byte transfer are left to inherited methods.
ObjectTypeInfo CubemapArray::s_TypeRecord;

namespace
{
const TransferMetaFlags kReadOnlyFieldFlag = 0x10;
// The limit itself is refused, so the largest accepted block is 2147483647 bytes.
const uint64_t kLargestBlock = uint64_t(1) << 31;
const int kFacesPerCubemap = 6;

// One square face with its mips, in 64 bits: an uncompressed 16384-pixel face of a
// wide format passes what the 32-bit chain size can hold.
uint64_t FaceChainSize(int width, int format, int mipCount)
{
    // Compressed formats use the shared chain helper; a negative result becomes 0 here, since
    // converting it to unsigned would give a huge size.
    if (IsCompressedTextureFormat(format))
        return uint64_t(std::max(GetTextureMipChainSize(width, width, format, mipCount), 0));
    const uint64_t pixelBytes = uint64_t(std::max(GetBytesPerPixel(format), 0));
    // Other formats are summed level by level: a 4-pixel face at 4 bytes per pixel with 3 mips
    // takes 64 + 16 + 4 = 84 bytes.
    uint64_t total = 0;
    for (int mip = 0; mip < mipCount; ++mip)
    {
        // The edge halves per level but stops at 1. The shift is defined only for levels below 32,
        // a bound that loading keeps by refusing larger mip counts.
        const uint64_t edge = uint64_t(std::max(1, width >> mip));
        total += pixelBytes * edge * edge;
    }
    return total;
}
} // namespace

bool CubemapArray::InitTexture(int width, int height, int cubemapCount, int format, bool mipmaps)
{
    const TextureDeviceCaps& caps = GetTextureDeviceCaps();
    if (!caps.hasCubeArrayTextures)
        return FailCreation("TextureCubeArray is not supported on this platform/GPU");
    if (!IsValidTextureFormat(format))
        return FailCreation(FormatString("Invalid texture format (%i) for TextureCubeArray", format));
    if (!CheckCreationRange("TextureCubeArray", "width", width, caps.maxCubemapSize) ||
        !CheckCreationRange("TextureCubeArray", "height", height, caps.maxCubemapSize))
        return false;
    // The device limit counts faces, and the division rounds down: 2048 slices allow 341 cubemaps,
    // which use 2046 of them.
    const int maxCubemaps = caps.maxTextureArraySlices / kFacesPerCubemap;
    if (!CheckCreationRange("TextureCubeArray", "cubemap count", cubemapCount, maxCubemaps))
        return false;
    const int mipCount = mipmaps ? CalculateMipMapCount(width, width, 1) : 1;
    const uint64_t faceSize = FaceChainSize(width, format, mipCount);
    // All factors are 64-bit. One 16384-pixel face at 4 bytes per pixel without mips is 1073741824
    // bytes, so even a single cubemap reaches 6442450944 and is refused.
    const uint64_t blockSize = faceSize * uint64_t(cubemapCount) * kFacesPerCubemap;
    if (blockSize >= kLargestBlock)
        return FailCreation("TextureCubeArray is too large; only support up to 2GB sizes");
    return CreateBlock(width, width, cubemapCount * kFacesPerCubemap, format, mipCount, blockSize, faceSize, 0, 0xFF);
}

void CubemapArray::UploadTexture()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (!GetTextureDeviceCaps().hasCubeArrayTextures || m_Data == nullptr || m_ElementSize == 0 || device == nullptr)
        return;
    const int deviceFormat = GetLayeredDeviceFormat();
    // The size passed is that of one face, while the count is in cubemaps: a depth of 12 is passed
    // as 2.
    device->UploadTextureCubeArray(m_TexID, m_Data, size_t(m_ElementSize), m_Width, GetCubemapCount(), deviceFormat,
                                   m_MipCount, 0);
    FinishUpload();
}

void CubemapArray::RebuildMipMap()
{
    RebuildElementMips("Rebuilding mipmaps of compressed CubemapArray textures is not supported");
}

void CubemapArray::FillUploadCommand(AsyncUploadCommand& command, int fillArgument)
{
    // A positive argument replaces the mip count; zero or a negative one means the texture's own.
    const int mipCount = fillArgument > 0 ? fillArgument : m_MipCount;
    const uint64_t faceSize = FaceChainSize(m_Width, m_Format, mipCount);
    // This is the stored size of a face, whereas dataSize follows the chosen mip count, so the two
    // can differ when the argument asks for another number of mips.
    command.layerDataSize = int64_t(m_ElementSize);
    command.dataSize = int64_t(faceSize);
    command.imageCount = m_Depth;
    command.cubemapCount = GetCubemapCount();
    // Crunched data keeps the stored size: its faces are not laid out by the chain.
    const bool crunched = m_Format == kTexFormatDXT1Crunch || m_Format == kTexFormatDXT5Crunch;
    const uint64_t readSize = crunched ? uint64_t(m_StreamData.size) : faceSize * uint64_t(m_Depth);
    // The stored size is split evenly over the faces, for example 6000 bytes over 12 faces as 500
    // each. The depth test avoids a division by zero.
    if (crunched && m_Depth > 0)
        command.dataSize = int64_t(readSize / uint64_t(m_Depth));
    FillStreamedCommand(command, readSize);
}

template <class TransferFunction> void CubemapArray::Transfer(TransferFunction& transfer)
{
    Texture::Transfer(transfer);
    transfer.SetVersion(1);
    // The serialized form holds cubemaps, not faces. This local is derived from the depth for
    // writing, and is turned back into a depth after reading.
    int32_t cubemapCount = GetCubemapCount();
    transfer.Transfer(m_Width, "m_Width", kReadOnlyFieldFlag);
    transfer.Transfer(cubemapCount, "m_CubemapCount", kReadOnlyFieldFlag);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount", kReadOnlyFieldFlag);
    // The recorded size is kept apart from the byte count below, which is zero when no block is in
    // memory.
    uint32_t dataSize = uint32_t(m_DataSize);
    transfer.Transfer(dataSize, "m_DataSize", kReadOnlyFieldFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    uint32_t byteCount = m_Data != nullptr ? uint32_t(m_DataSize) : 0;
    transfer.TransferTypelessData(byteCount, "image data");
    // Decided at compile time, so the loading code is not built into the transfers that do not
    // read.
    if constexpr (TransferFunction::IsReading())
    {
        // The face size is the stored data size over the face count; the stored bytes
        // must be exactly every face's chain, or the upload would read past them.
        const bool shapeValid =
            m_Width >= 0 && cubemapCount >= 0 && cubemapCount <= (INT32_MAX / kFacesPerCubemap) && m_MipCount >= 1 &&
            m_MipCount <= 32 &&
            (cubemapCount == 0 ||
             (IsValidTextureFormat(m_Format) && IsElementChainCountable(m_Width, m_Width, m_Format, m_MipCount)));
        // The height is not serialized and is restored from the width.
        m_Height = m_Width;
        // The count limit above keeps the product within an int: 357913941 cubemaps make
        // 2147483646 faces. A bad shape gets no faces.
        m_Depth = shapeValid ? cubemapCount * kFacesPerCubemap : 0;
        // The helper runs only on a checked shape, so a negative width or an excessive mip count
        // from the stored data does not reach it.
        const uint64_t faceSize = shapeValid && m_Depth > 0 ? FaceChainSize(m_Width, m_Format, m_MipCount) : 0;
        const bool keep = m_IsReadable || (transfer.GetFlags() & kTransferBuiltinResources) != 0;
        // When the block is refused the depth drops to zero, so the cubemap count also becomes
        // zero and does not promise faces that have no data.
        if (!ReadStoredBlock(shapeValid, byteCount, dataSize, faceSize, uint32_t(m_Depth), 0, keep, "CubemapArray"))
            m_Depth = 0;
    }
    // The bytes come last: when loading, the block has been checked against the shape by then.
    TransferBlockBytes(transfer, byteCount);
}

IMPLEMENT_OBJECT_SERIALIZE(CubemapArray)

void RegisterCubemapArrayClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        CubemapArray::s_TypeRecord, Texture::GetClassTypeRecord(), "CubemapArray", "", kClassIDCubemapArray,
        sizeof(CubemapArray), &ProduceObjectOfClass<CubemapArray>, false));
}

static ClassRegistrar s_CubemapArrayRegistrar(&RegisterCubemapArrayClass);
