// The shared block, upload tail and streaming of the array and volume kinds.
#include "Runtime/Graphics/Texture/TextureElementArray.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/AsyncUploadCommand.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/Graphics/Texture/StreamedTextureRange.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"

// Frees the CPU block only. The device texture is deleted in CleanupBeforeDestroy, which has to
// run before this.
TextureElementArray::~TextureElementArray()
{
    FreeData();
}

bool TextureElementArray::IsElementChainCountable(int width, int height, int format, int mipCount)
{
    const uint64_t kLargestChain = 0x7FFFFFFF;
    // Level 0 by its 4 x 4 blocks in 64 bits first: the level size functions then cannot overflow on
    // any level (the 4 x 4 block's size overestimates larger-block formats, never underestimates).
    const uint64_t blockBytes = uint64_t(std::max(GetTextureImageSize(4, 4, format), 0));
    // The level functions take a side of 0 as 1, so the estimate does too.
    const uint64_t sideX = uint64_t(std::max(width, 1)), sideY = uint64_t(std::max(height, 1));
    // Sides round up to whole blocks, so a 5 x 5 level counts as 2 x 2 blocks. This test must come
    // before the loop, because GetMipLevelSize is only asked once level 0 is known to be small
    // enough.
    const uint64_t top = ((sideX + 3) / 4) * ((sideY + 3) / 4) * blockBytes;
    if (top > kLargestChain)
        return false;
    // The levels summed exactly: a long thin element halves in one direction only, and its chain
    // comes near twice its level 0.
    uint64_t chain = 0;
    for (int mip = 0; mip < mipCount; ++mip)
        chain += uint64_t(std::max(GetMipLevelSize(width, height, format, mip), 0));
    return chain <= kLargestChain;
}

// The caller owns the returned block. An empty request returns null just as a failed allocation
// does, so callers with a legitimately empty texture must not treat null from here as success.
uint8_t* TextureElementArray::AllocateBlock(uint64_t bytes, size_t spareBytes, int fill)
{
    const uint64_t total = bytes + spareBytes;
    // The limit also keeps the cast to size_t below from cutting off high bits where size_t has 32
    // bits.
    if (total == 0 || total > uint64_t(SIZE_MAX / 2))
        return nullptr;
    uint8_t* data = static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(kMemTexture, size_t(total), 32));
    if (data != nullptr && fill >= 0)
        std::memset(data, fill, size_t(total));
    return data;
}

void TextureElementArray::FreeData()
{
    if (m_Data)
        ENGINE_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
}

// Takes ownership of the block, which FreeData later releases under kMemTexture, so it has to come
// from AllocateBlock. Null is accepted and leaves the texture without pixels.
void TextureElementArray::AdoptData(uint8_t* data, uint64_t dataSize, uint64_t elementSize)
{
    FreeData();
    DeleteGPUTexture();
    m_Data = data;
    m_DataSize = dataSize;
    m_ElementSize = elementSize;
    // Derived from the current shape, so width and height must be stored before this call: a width
    // of 256 gives 1/256. A side of 0 gives 1 instead of a division by zero.
    m_TexelSizeX = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
    m_TexelSizeY = m_Height > 0 ? 1.0f / float(m_Height) : 1.0f;
}

bool TextureElementArray::CreateBlock(int width, int height, int depth, int format, int mipCount, uint64_t dataSize,
                                      uint64_t elementSize, size_t spareBytes, int fill)
{
    // Allocated before any member changes, so a failure leaves the old shape, pixels and device
    // texture as they were.
    uint8_t* block = AllocateBlock(dataSize, spareBytes, fill);
    if (block == nullptr)
        return false;
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    AdoptData(block, dataSize, elementSize);
    return true;
}

// The result is false in every case, so a creation check can log and leave with a single return
// statement.
bool TextureElementArray::FailCreation(const core::string& message) const
{
    ErrorStringObject(message.c_str(), GetInstanceID());
    return false;
}

bool TextureElementArray::CheckCreationRange(const char* kind, const char* what, int value, int max) const
{
    if (value >= 1 && value <= max)
        return true;
    return FailCreation(FormatString("%s has out of range %s (got %i max supported %i)", kind, what, value, max));
}

void TextureElementArray::DeleteGPUTexture()
{
    // The flag makes repeated calls harmless: unloading, adopting a new block and cleanup may
    // follow one another, yet the texture is deleted once.
    if (!m_Uploaded)
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->DeleteTexture(m_TexID);
    m_Uploaded = false;
}

void TextureElementArray::FinishUpload()
{
    RegisterTextureID();
    ApplySamplerSettings();
    if (GfxDevice* device = GetGfxDevicePointer())
        device->SetTextureName(m_TexID, GetName());
    m_Uploaded = true;
    // With the size set to 0 as well, the texture later stores no bytes and no size, the pair
    // ReadStoredBlock accepts as a dropped block.
    if (!m_IsReadable)
    {
        FreeData();
        m_DataSize = 0;
    }
}

int TextureElementArray::GetLayeredDeviceFormat() const
{
    const bool sRGB = TextureHookActiveColorSpace() == 1 && m_ColorSpace != 0;
    const int sRGBFormat = sRGB ? GetGraphicsFormat(m_Format, true) : 0;
    // An entry of 0 means the format has no sRGB variant, and the linear one is used instead.
    return sRGBFormat != 0 ? sRGBFormat : GetGraphicsFormat(m_Format, false);
}

void TextureElementArray::RebuildElementMips(const char* compressedMessage)
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject(compressedMessage, GetInstanceID());
        return;
    }
    // The offset is computed in 64 bits. With an element size of 1000, element 2 starts at byte
    // 2000, and its mips are written behind its own level 0.
    for (int element = 0; element < m_Depth; ++element)
        CreateMipMaps(m_Data + m_ElementSize * uint64_t(element), m_Width, m_Height, 1, m_Format);
}

void TextureElementArray::CleanupBeforeDestroy()
{
    DeleteGPUTexture();
    FreeData();
    Texture::CleanupBeforeDestroy();
}

void TextureElementArray::SetDefaultValues()
{
    Texture::SetDefaultValues();
    m_UsageMode = 0;
    m_ColorSpace = 0;
    m_TextureSettings.Reset();
}

void TextureElementArray::UnloadFromGfxDevice(bool force)
{
    // Such a texture keeps its device copy unless forced, because UploadToGfxDevice would not
    // bring it back.
    if (m_IsUnreloadable && !force)
        return;
    DeleteGPUTexture();
}

void TextureElementArray::UploadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    // A reloaded object uploads when it awakes.
    if (ReloadFromDiskKeepSettings(m_Data != nullptr, m_IsReadable))
        return;
    UploadTexture();
}

bool TextureElementArray::ExtractImage(ImageView& destination, int blitMode, bool, int) const
{
    if (m_Data == nullptr)
        return false;
    // The view covers level 0 of the first element; the mip choice and the image index are
    // ignored.
    const ImageView source(m_Width, m_Height, GetRowBytesFromWidthAndFormat(m_Width, m_Format), m_Format, m_Data);
    destination.BlitImage(source, blitMode);
    return true;
}

void TextureElementArray::AwakeAfterLoad(int32_t mode)
{
    Texture::AwakeAfterLoad(mode);
    // In modes 0 and 4 a texture without a block has nothing to upload. Other modes continue even
    // without one.
    if ((mode == 0 || mode == 4) && m_Data == nullptr)
        return;
    if (AwaitAsyncUpload())
        return;
    UploadTexture();
}

void TextureElementArray::PrepareOnLoadThread()
{
    CreateAsyncUploadCommand(0u, m_MipCount);
}

void TextureElementArray::Apply(bool updateMipmaps)
{
    // The mips have to be rebuilt before the upload: it may drop the CPU block of an unreadable
    // texture, and the device would get the old levels.
    if (updateMipmaps)
        RebuildMipMap();
    UploadTexture();
}

bool TextureElementArray::ReadStoredBlock(bool shapeValid, uint64_t storedBytes, uint64_t storedDataSize,
                                          uint64_t elementSize, uint32_t elementCount, size_t spareBytes,
                                          bool keepWithoutBytes, const char* kindName)
{
    // Six elements of 262144 bytes make 1572864. The stored size must equal that, and the stored
    // byte count must be the same or 0.
    const uint64_t expected = elementSize * elementCount;
    // What an unreadable texture writes after its upload dropped the pixels: no data, nothing to upload.
    if (shapeValid && storedDataSize == 0 && storedBytes == 0)
    {
        AdoptData(nullptr, 0, 0);
        return true;
    }
    const bool valid = shapeValid && storedDataSize == expected && (storedBytes == expected || storedBytes == 0) &&
                       expected < (uint64_t(1) << 31);
    if (!valid)
    {
        ErrorStringObject(
            FormatString("%s data is damaged: its stored sizes do not match its format and pixel bytes", kindName)
                .c_str(),
            GetInstanceID());
        // Dropping the old block matters here, since its size need not fit the shape just read.
        AdoptData(nullptr, 0, 0);
        return false;
    }
    uint8_t* block = nullptr;
    if (storedBytes != 0 || keepWithoutBytes)
        block = expected != 0 ? AllocateBlock(expected, spareBytes, -1) : nullptr;
    // Without stored bytes, the size follows the block: the expected size if one was kept,
    // otherwise 0. The element size is recorded either way.
    AdoptData(block, storedBytes != 0 ? storedBytes : (block ? expected : 0), elementSize);
    return true;
}

void TextureElementArray::FillStreamedCommand(AsyncUploadCommand& command, uint64_t readSize)
{
    command.format = m_Format;
    command.fileOffset = int64_t(m_StreamData.offset);
    command.width = command.dataWidth = m_Width;
    command.height = command.dataHeight = m_Height;
    command.depth = m_Depth;
    if (m_MipCount > 1)
        command.flags |= kAsyncUploadHasMipMaps;
    const char* reason = nullptr;
    if (!ResolveStreamedTextureRead(m_StreamData.path, m_StreamData.offset, readSize, m_StreamData.size, command.path,
                                    reason))
    {
        ErrorStringObject(
            FormatString("%s streamed data of '%s' is refused: %s", GetTypeRecord()->className, GetName(), reason)
                .c_str(),
            GetInstanceID());
        // The command is marked, not abandoned, so its format and sizes stay filled in for whoever
        // handles it.
        command.refused = true;
    }
    // Set while the command is still being filled, so a later DeleteGPUTexture will release the
    // texture ID.
    m_Uploaded = true;
}
