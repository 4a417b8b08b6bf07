// Texture2DArray: creation limits, layer mips, the array upload and its serialized form.
#include "Runtime/Graphics/Texture/Texture2DArray.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/AsyncUploadCommand.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

// Creates, uploads and serializes a stack of equally sized layers, each with its own mip chain,
// held as one block of bytes. InitTexture checks a request against the device limits and sizes the
// block, while Transfer fills it from stored data once the byte counts agree with the shape.
// UploadTexture then hands the block to the device with m_ElementSize as the distance between
// layers, and FillUploadCommand describes the same layout for pixels streamed from a file. All of
// them derive sizes from the same width, height, format and mip count, so these must not change
// without the block.
ObjectTypeInfo Texture2DArray::s_TypeRecord;

namespace
{
const TransferMetaFlags kReadOnlyFieldFlag = 0x10;
const uint64_t kLargestBlock = 0x7FFFFFFF;
} // namespace

bool Texture2DArray::InitTexture(int width, int height, int depth, int format, bool mipmaps)
{
    const TextureDeviceCaps& caps = GetTextureDeviceCaps();
    if (!caps.has2DArrayTextures)
        return FailCreation("Texture2DArray is not supported on this platform/GPU");
    // The format has to be known as valid before GetTextureMipChainSize computes with it, and the
    // range checks below bound the sides and the depth before they are multiplied.
    if (!IsValidTextureFormat(format))
        return FailCreation(FormatString("Invalid texture format (%i) for Texture2DArray", format));
    if (!CheckCreationRange("Texture2DArray", "width", width, caps.maxTextureSize) ||
        !CheckCreationRange("Texture2DArray", "height", height, caps.maxTextureSize) ||
        !CheckCreationRange("Texture2DArray", "depth", depth, caps.maxTextureArraySlices))
        return false;
    // Layers do not shrink from mip to mip, so only width and height count: 8 x 4 gives the four
    // levels 8 x 4, 4 x 2, 2 x 1 and 1 x 1 at whatever depth.
    const int mipCount = mipmaps ? CalculateMipMapCount(width, height, 1) : 1;
    const uint64_t layerSize = uint64_t(GetTextureMipChainSize(width, height, format, mipCount));
    // Multiplied in 64 bits because the product can pass 32. A 2048 x 2048 RGBA32 layer without
    // mips has 16,777,216 bytes, so 127 layers fit, while 128 make 2,147,483,648, one byte over
    // the limit.
    const uint64_t blockSize = layerSize * uint64_t(depth);
    if (blockSize > kLargestBlock)
        return FailCreation("Texture2DArray is too large; only support up to 2GB sizes");
    return CreateBlock(width, height, depth, format, mipCount, blockSize, layerSize, 0, 0xFF);
}

void Texture2DArray::UploadTexture()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (!GetTextureDeviceCaps().has2DArrayTextures || m_Data == nullptr || m_ElementSize == 0 || device == nullptr)
        return;
    const int deviceFormat = GetLayeredDeviceFormat();
    device->UploadTexture2DArray(m_TexID, m_Data, size_t(m_ElementSize), m_Width, m_Height, m_Depth, deviceFormat,
                                 m_MipCount, 0);
    FinishUpload();
}

void Texture2DArray::RebuildMipMap()
{
    RebuildElementMips("Rebuilding mipmaps of compressed 2DArray textures is not supported");
}

void Texture2DArray::FillUploadCommand(AsyncUploadCommand& command, int fillArgument)
{
    // A positive argument replaces the stored mip count, and the sizes below then describe a chain
    // of that many levels.
    const int mipCount = fillArgument > 0 ? fillArgument : m_MipCount;
    const uint64_t layerSize = uint64_t(GetTextureMipChainSize(m_Width, m_Height, m_Format, mipCount));
    command.layerDataSize = int64_t(layerSize);
    command.dataSize = int64_t(layerSize);
    command.imageCount = m_Depth;
    // Crunched data keeps the stored size: its layers are not laid out by the chain.
    const uint64_t readSize = (m_Format == kTexFormatDXT1Crunch || m_Format == kTexFormatDXT5Crunch)
                                  ? uint64_t(m_StreamData.size)
                                  : layerSize * uint64_t(m_Depth);
    // Crunched layers each get an equal share of the stored size: 1000 bytes over 4 layers make
    // 250. The depth test keeps the division from meeting zero.
    if (m_Depth > 0 && (m_Format == kTexFormatDXT1Crunch || m_Format == kTexFormatDXT5Crunch))
        command.dataSize = int64_t(readSize / uint64_t(m_Depth));
    FillStreamedCommand(command, readSize);
}

// One body serves reading and writing, so the order of the calls is the stored field order. The
// pixel bytes come last, after the fields that describe them.
template <class TransferFunction> void Texture2DArray::Transfer(TransferFunction& transfer)
{
    Texture::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Width, "m_Width", kReadOnlyFieldFlag);
    transfer.Transfer(m_Height, "m_Height", kReadOnlyFieldFlag);
    transfer.Transfer(m_Depth, "m_Depth", kReadOnlyFieldFlag);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount", kReadOnlyFieldFlag);
    // When reading, the stored size lands in this local and is checked by ReadStoredBlock instead
    // of going straight into m_DataSize.
    uint32_t dataSize = uint32_t(m_DataSize);
    transfer.Transfer(dataSize, "m_DataSize", kReadOnlyFieldFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    // Writing without a block in memory stores a count of zero, so this value can differ from
    // dataSize.
    uint32_t byteCount = m_Data != nullptr ? uint32_t(m_DataSize) : 0;
    transfer.TransferTypelessData(byteCount, "image data");
    if constexpr (TransferFunction::IsReading())
    {
        // The layer size is the stored data size over the depth; the stored bytes must be
        // exactly every layer's chain, or the upload would read past them.
        const bool shapeValid = m_Depth >= 0 && m_Width >= 0 && m_Height >= 0 && m_MipCount >= 1 && m_MipCount <= 32 &&
                                (m_Depth == 0 || (IsValidTextureFormat(m_Format) &&
                                                  IsElementChainCountable(m_Width, m_Height, m_Format, m_MipCount)));
        // A 4 x 4 RGBA32 layer with 3 mips takes 64 + 16 + 4 = 84 bytes. An empty array keeps a
        // layer size of zero.
        const uint64_t layerSize =
            shapeValid && m_Depth > 0 ? uint64_t(GetTextureMipChainSize(m_Width, m_Height, m_Format, m_MipCount)) : 0;
        const bool keep = m_IsReadable || (transfer.GetFlags() & kTransferBuiltinResources) != 0;
        if (!ReadStoredBlock(shapeValid, byteCount, dataSize, layerSize, uint32_t(std::max(m_Depth, 0)), 0, keep,
                             "Texture2DArray"))
        {
            // Nothing of the damaged shape may size a later upload.
            m_Width = m_Height = m_Depth = 0;
            // One level, as an empty array with a mip count of zero would fail the shape test
            // above.
            m_MipCount = 1;
        }
    }
    TransferBlockBytes(transfer, byteCount);
}

IMPLEMENT_OBJECT_SERIALIZE(Texture2DArray)

void RegisterTexture2DArrayClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        Texture2DArray::s_TypeRecord, Texture::GetClassTypeRecord(), "Texture2DArray", "", kClassIDTexture2DArray,
        sizeof(Texture2DArray), &ProduceObjectOfClass<Texture2DArray>, false));
}

static ClassRegistrar s_Texture2DArrayRegistrar(&RegisterTexture2DArrayClass);
