// Texture2D pixels streamed from a resource file: the upload command built on the
// loading thread (checked against the file before any read), the wait after
// load, and reloading dropped pixels from the object's own file.
#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/AsyncUploadCommand.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/StreamedTextureRange.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceSize.h"
#include "Runtime/Graphics/Texture/TextureUpload.h"

namespace
{
// Awake mode bit: the caller uploads itself.
const int32_t kAwakeSkipUpload = 0x20;

// A power of two has a single bit set, so clearing the lowest set bit leaves zero: 8 & 7 is 0, but
// 12 & 11 is 8. Zero would pass that test too, hence the comparison first.
bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

AsyncUploadImage DescribeImage(int width, int height, int format, int mipCount, int imageCount)
{
    AsyncUploadImage image;
    image.width = width;
    image.height = height;
    image.format = format;
    image.imageCount = imageCount;
    // Covers the mip levels of one image; imageCount is kept beside it and not multiplied in.
    image.bytesPerImage = GetTextureMipChainSize(width, height, format, mipCount);
    return image;
}
} // namespace

void Texture2D::PrepareOnLoadThread()
{
    CreateAsyncUploadCommand(1u, 0);
}

// Describes the file range to read, then chooses between uploading the data size directly and
// converting to a device size. It also sets the texel size and upload state of the texture, so
// building the command changes the object.
void Texture2D::FillUploadCommand(AsyncUploadCommand& command, int skip)
{
    int mipCount = std::max(m_MipCount, 1);
    int width = m_Width, height = m_Height;
    size_t offset = m_StreamData.offset;
    if (skip > 0 && m_TextureDimension != kTexDimCUBE)
    {
        int skipped = 0;
        // Dropping the top level of a 1024 x 1024 RGBA32 texture leaves 512 x 512 and moves the
        // offset on by 4,194,304 bytes, past the level not wanted.
        ApplyMasterTextureLimit(skip, width, height, m_TextureFormat, mipCount, offset, skipped);
        mipCount -= skipped;
    }
    command.format = m_TextureFormat;
    command.fileOffset = int64_t(offset);
    command.width = width;
    command.height = height;
    command.dataWidth = width;
    command.dataHeight = height;
    command.fillArgument = skip;
    command.imageCount = std::max(m_ImageCount, 1);
    command.dataSize = HasMipMaps() ? GetTextureMipChainSize(width, height, m_TextureFormat, mipCount)
                                    : GetTextureImageSize(width, height, m_TextureFormat);
    command.faceSize = command.dataSize;
    if (HasMipMaps())
        command.flags |= kAsyncUploadHasMipMaps;
    AsyncUploadSettings settings = UnpackAsyncUploadSettings(command.settings);
    settings.mipCount = mipCount;
    command.settings = PackAsyncUploadSettings(settings);

    // Nothing is read unless the file lies where the player's data may lie and the
    // range fits both the size stored with the texture and the file.
    const char* reason = nullptr;
    // dataSize covers one image, so the range is that size times the image count, widened first to
    // keep the product from overflowing.
    const uint64_t readSize = uint64_t(command.dataSize) * uint64_t(command.imageCount);
    if (!ResolveStreamedTextureRead(m_StreamData.path, offset, readSize,
                                    uint64_t(m_StreamData.size) + (offset - m_StreamData.offset), command.path,
                                    reason))
    {
        ErrorStringObject(FormatString("Texture2D streamed data of '%s' is refused: %s", GetName(), reason).c_str(),
                          GetInstanceID());
        // The rest of the command is still filled in, so this flag is what marks it as not to be
        // read.
        command.refused = true;
    }

    const int block = GetTextureBlockRounding(m_TextureFormat);
    const bool hasMips = HasMipMaps();
    // A width of 10 with a block of 4 leaves 2 over, which forces the conversion even where other
    // sizes than powers of two are allowed.
    const bool blockAligned = width % block == 0 && height % block == 0;
    if (blockAligned && ((IsPowerOfTwo(width) && IsPowerOfTwo(height)) || IsNonPowerOfTwoAllowed()))
    {
        m_TexelSizeX = 1.0f / float(std::max(width, 1));
        m_TexelSizeY = 1.0f / float(std::max(height, 1));
    }
    else
    {
        command.flags |= kAsyncUploadConvert;
        // Compressed blocks cannot be scaled pixel by pixel, so their converted image is RGBA32,
        // while other formats keep their own.
        const int convertedFormat = IsCompressedTextureFormat(m_TextureFormat) ? kTexFormatRGBA32 : m_TextureFormat;
        const int deviceWidth = GetGPUTextureSize(width, hasMips, m_TextureFormat);
        const int deviceHeight = GetGPUTextureSize(height, hasMips, m_TextureFormat);
        command.imageB = DescribeImage(deviceWidth, deviceHeight, convertedFormat, mipCount, command.imageCount);
        command.imageA = DescribeImage(deviceWidth, deviceHeight, m_TextureFormat, mipCount, command.imageCount);
        if (m_UsageMode == 6)
        {
            m_GPUWidth = deviceWidth;
            m_GPUHeight = deviceHeight;
        }
    }
    // Compares the full texture size, not the size left after skipped mips.
    const bool sameDeviceSize = GetGPUTextureSize(m_Width, hasMips, m_TextureFormat) == m_Width &&
                                GetGPUTextureSize(m_Height, hasMips, m_TextureFormat) == m_Height;
    if (sameDeviceSize || m_UsageMode == 6)
        command.flags &= uint8_t(~kAsyncUploadSecondary);
    else
    {
        command.flags |= kAsyncUploadSecondary;
        // From here on GetUnscaledTextureID returns the second texture instead of m_TexID.
        m_UnscaledLoaded = true;
        command.secondaryTextureID = m_UnscaledTexID;
    }
    if (m_UsageMode == 6)
    {
        // Replaces a texel size set above from the data size, since this mode measures in device
        // pixels: a device width of 512 gives 1 / 512.
        m_TexelSizeX = 1.0f / float(std::max(m_GPUWidth, 1));
        m_TexelSizeY = 1.0f / float(std::max(m_GPUHeight, 1));
    }
    m_Uploaded = true;
}

bool Texture2D::AwaitAsyncUpload()
{
    // Without a stream path there is nothing to wait for, and false tells AwakeAfterLoad to upload
    // the stored pixels itself.
    if (m_StreamData.path.empty())
        return false;
    if ((m_Width != m_GPUWidth || m_Height != m_GPUHeight) && m_UsageMode != 6 && m_UnscaledTexID != 0)
        RegisterTextureIDAs(m_UnscaledTexID);
    Texture::AwaitAsyncUpload();
    // The main memory copy is dropped only after the wait.
    DropTextureData();
    return true;
}

void Texture2D::AwakeAfterLoad(int32_t mode)
{
    Texture::AwakeAfterLoad(mode);
    // Leaves before the wait as well, not just before the upload.
    if (mode & kAwakeSkipUpload)
        return;
    // The wait stands first in the condition because a streamed texture needs it even without
    // pixels in memory.
    if (AwaitAsyncUpload() || m_TexData == nullptr)
        return;
    UploadTexture();
}
