// Texture3D: power-of-two and size limits, the volume mip chain, the volume
// upload and its serialized form (version 1 stored a mip flag).
#include "Runtime/Graphics/Texture/Texture3D.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/AsyncUploadCommand.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureDeviceSize.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

// Creates, uploads and stores a volume texture whose pixels sit in one CPU block, level 0 first
// and each smaller level after it. InitTexture checks the request and sizes the block, Transfer
// reads or writes the same fields in a stored stream, and UploadTexture hands the block to the
// device. CalculateTexture3DDataSize is the shared measure: creation, reading and streamed uploads
// all take the byte count of the mip chain from it, so a change to the level layout has to be made
// there.
ObjectTypeInfo Texture3D::s_TypeRecord;

namespace
{
const TransferMetaFlags kReadOnlyFieldFlag = 0x10;
// Largest width, height or depth that InitTexture accepts, in pixels.
const int kMaxVolumeSize = 2048;

// A power of two has a single set bit, so clearing the lowest one leaves zero: 8 & 7 is 0, while 6
// & 5 is 4. The test for value > 0 comes first because 0 would otherwise pass.
bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

// Each axis halves on its own and stops at 1. A 4x2x1 volume with 3 mips has 8 + 2 + 1 = 11
// pixels, so 44 bytes at 4 bytes per pixel.
uint64_t CalculateTexture3DDataSize(int mipCount, int width, int height, int depth, int format)
{
    // A negative pixel size counts as 0 and makes the total 0, instead of turning into a huge
    // unsigned number.
    const uint64_t pixelBytes = uint64_t(std::max(GetBytesPerPixel(format), 0));
    uint64_t total = 0;
    for (int mip = 0; mip < mipCount; ++mip)
        total += pixelBytes * uint64_t(std::max(1, width >> mip)) * uint64_t(std::max(1, height >> mip)) *
                 uint64_t(std::max(1, depth >> mip));
    return total;
}

// Checks run from shape to format to range, and each failure returns through FailCreation before
// CreateBlock is reached. The total size is computed last, when all three axes are known to lie
// between 1 and 2048.
bool Texture3D::InitTexture(int width, int height, int depth, int format, bool mipmaps)
{
    if ((!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || !IsPowerOfTwo(depth)) && !IsNPOTTextureAllowed(mipmaps))
        return FailCreation(FormatString("NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth));
    if (!IsValidTextureFormat(format))
        return FailCreation(FormatString("Invalid texture format (%d) for Texture3D", format));
    if (IsCompressedTextureFormat(format))
        return FailCreation(FormatString("Texture3D does not support compressed formats (format %d)", format));
    // Sizes below 1 are refused too: nothing could be allocated or uploaded for them.
    if (width < 1 || height < 1 || depth < 1 || width > kMaxVolumeSize || height > kMaxVolumeSize ||
        depth > kMaxVolumeSize)
        return FailCreation(FormatString("Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)",
                                         width, height, depth, kMaxVolumeSize));
    const int mipCount = mipmaps ? CalculateMipMapCount(width, height, depth) : 1;
    const uint64_t dataSize = CalculateTexture3DDataSize(mipCount, width, height, depth, format);
    // The limit itself is refused: 1024x1024x512 at 4 bytes per pixel without mips is exactly
    // 0x80000000 bytes. Smaller totals also fit the 32-bit size that Transfer writes.
    if (dataSize >= 0x80000000u)
        return FailCreation(
            FormatString("Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed", width, height, depth));
    return CreateBlock(width, height, depth, format, mipCount, dataSize, dataSize, size_t(GetBytesPerPixel(format)),
                       0xCD);
}

void Texture3D::UploadTexture()
{
    GfxDevice* device = GetGfxDevicePointer();
    // Returns without calling FinishUpload, so a volume that could not be sent is not treated as
    // uploaded.
    if (!GetTextureDeviceCaps().has3DTextures || m_Data == nullptr || device == nullptr)
        return;
    device->UploadTexture3D(m_TexID, m_Data, size_t(m_DataSize), m_Width, m_Height, m_Depth,
                            GetGraphicsFormat(m_Format, false), m_MipCount, 0);
    FinishUpload();
}

void Texture3D::RebuildMipMap()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    // A format that arrives through Transfer has not passed the compressed format check in
    // InitTexture, so it is tested again here.
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    CreateMipMaps(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::FillUploadCommand(AsyncUploadCommand& command, int fillArgument)
{
    // A positive argument is the number of levels to read, counted from level 0; zero or less
    // means the whole chain.
    const int mipCount = fillArgument > 0 ? fillArgument : m_MipCount;
    // Crunched data has no fixed size per pixel, so its length comes from the stream entry and not
    // from the volume's shape.
    const uint64_t readSize = (m_Format == kTexFormatDXT1Crunch || m_Format == kTexFormatDXT5Crunch)
                                  ? uint64_t(m_StreamData.size)
                                  : CalculateTexture3DDataSize(mipCount, m_Width, m_Height, m_Depth, m_Format);
    // The volume is one image: the read covers it once.
    command.dataSize = int64_t(readSize);
    command.imageCount = 1;
    FillStreamedCommand(command, readSize);
}

// The order of these calls is the stored layout, so moving one changes the format for both reading
// and writing.
template <class TransferFunction> void Texture3D::Transfer(TransferFunction& transfer)
{
    Texture::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Width, "m_Width", kReadOnlyFieldFlag);
    transfer.Transfer(m_Height, "m_Height", kReadOnlyFieldFlag);
    transfer.Transfer(m_Depth, "m_Depth", kReadOnlyFieldFlag);
    transfer.Transfer(m_Format, "m_Format");
    if (transfer.IsVersionAtMost(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap");
        // Version 1 holds only a flag, so the count is derived from the three sizes, which must be
        // read before this point.
        m_MipCount = mipMap ? CalculateMipMapCount(m_Width, m_Height, m_Depth) : 1;
    }
    else
        transfer.Transfer(m_MipCount, "m_MipCount", kReadOnlyFieldFlag);
    transfer.Align();
    uint32_t dataSize = uint32_t(m_DataSize);
    transfer.Transfer(dataSize, "m_DataSize", kReadOnlyFieldFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    // Without a CPU block the count written is 0, although m_DataSize above is still stored. When
    // reading, the stream's own count replaces this value.
    uint32_t byteCount = m_Data != nullptr ? uint32_t(m_DataSize) : 0;
    transfer.TransferTypelessData(byteCount, "image data");
    if constexpr (TransferFunction::IsReading())
    {
        // The stored bytes and data size must be the whole chain of the stored volume.
        const bool shapeValid = m_Width >= 0 && m_Height >= 0 && m_Depth >= 0 && m_MipCount >= 1 && m_MipCount <= 32 &&
                                (m_Depth == 0 || IsValidTextureFormat(m_Format));
        // An empty or invalid shape expects 0 bytes. The mip limit of 32 keeps the shifts in the
        // size calculation at 31 or less, which is the largest valid shift for a 32-bit int.
        const uint64_t volumeSize = shapeValid && m_Width > 0 && m_Height > 0 && m_Depth > 0
                                        ? CalculateTexture3DDataSize(m_MipCount, m_Width, m_Height, m_Depth, m_Format)
                                        : 0;
        const bool keep = m_IsReadable || (transfer.GetFlags() & 1) != 0;
        if (!ReadStoredBlock(shapeValid, byteCount, dataSize, volumeSize, 1, size_t(GetBytesPerPixel(m_Format)), keep,
                             "Texture3D"))
        {
            // Nothing of the damaged shape may size a later upload.
            m_Width = m_Height = m_Depth = 0;
            m_MipCount = 1;
        }
    }
    // Runs when reading and when writing, and also after a refused block, with the byte count that
    // was transferred above.
    TransferBlockBytes(transfer, byteCount);
}

IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

void RegisterTexture3DClass()
{
    // Texture's record is passed as the parent type, although the C++ class derives from
    // TextureElementArray.
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(Texture3D::s_TypeRecord, Texture::GetClassTypeRecord(), "Texture3D", "",
                                  kClassIDTexture3D, sizeof(Texture3D), &ProduceObjectOfClass<Texture3D>, false));
}

static ClassRegistrar s_Texture3DRegistrar(&RegisterTexture3DClass);
