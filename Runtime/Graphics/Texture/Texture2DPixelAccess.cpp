// Script pixel access of Texture2D: the access check, index checks and the
// coordinate rules around the per-format pixel routines.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Graphics/Texture/TexturePixelAccess.h"

namespace
{
// Reads and writes the pixels of a Texture2D in main memory, by rectangle, by whole mip or as a
// filtered sample, and copies render target pixels into it. A call first checks access or storage,
// then usually lets LocateMip turn an image and mip index into a byte span for the per-format
// routines. Writers unshare the texture data before they take a span, because unsharing can
// replace the record that the span points into. They do not call UploadTexture, so the caller has
// to do that before the device shows the new pixels.
const int32_t kLogModeScriptAccess = 256;

// The place of one mip of one image inside the texture data. It owns nothing, and its pointer goes
// stale once the record's storage is replaced, for example by unsharing.
struct MipSpan
{
    uint8_t* pixels;
    size_t bytes;
    int width, height;
};

// The read-back the player takes: the device reads the rectangle of its active render target (rows
// from the bottom) into the image at the destination.
bool ReadPixelsFromDevice(uint8_t* pixels, int imageWidth, int, int format, int sourceX, int sourceY, int width,
                          int height, int destinationX, int destinationY)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return false;
    const size_t pixelBytes = size_t(GetBytesPerPixel(format));
    ImageReference destination;
    destination.width = width;
    destination.height = height;
    // The stride spans the whole image although only width pixels of each row are written, so each
    // row of the rectangle lands below the one before.
    destination.rowBytes = int32_t(size_t(imageWidth) * pixelBytes);
    destination.format = format;
    // First byte of the rectangle: in a 64 pixel wide RGBA32 image, destination (3, 2) lies 2 *
    // 256 + 3 * 4 = 524 bytes in.
    destination.data = pixels + size_t(destinationY) * size_t(destination.rowBytes) + size_t(destinationX) * pixelBytes;
    return device->ReadbackImage(sourceX, sourceY, width, height, destination);
}

// Checks nothing itself: the record must have storage, and both indices must be in range, which
// the callers establish first.
MipSpan LocateMip(SharedTextureData& data, int image, int mip)
{
    const int format = data.m_Format;
    // The size of a chain of `mip` levels is also the distance to level `mip`. In an 8 x 8 RGBA32
    // image, mip 2 starts after 256 + 64 = 320 bytes, and mip 0 at 0.
    const size_t offset = size_t(GetTextureMipChainSize(data.m_Width, data.m_Height, format, mip));
    MipSpan span;
    // Sides stop at one pixel: mip 3 of a 16 x 2 image is 2 x 1, where the plain shift would give
    // a height of zero.
    span.width = std::max(1, data.m_Width >> mip);
    span.height = std::max(1, data.m_Height >> mip);
    span.pixels = data.GetImage(image) + offset;
    span.bytes = size_t(GetTextureImageSize(span.width, span.height, format));
    return span;
}

void LogIndexError(const char* prefix, int count, int32_t instanceID)
{
    char message[160];
    std::snprintf(message, sizeof(message), "%s (valid values are 0 - %d", prefix, count - 1);
    ErrorStringObject(message, instanceID);
}
} // namespace

// Tells apart data with a zero side, a readable texture without data, and a texture that is not
// readable. The data pointer is tested first, so a texture marked as not readable still passes
// while its pixels are in memory.
bool Texture2D::CheckPixelAccess()
{
    char message[320];
    int bit;
    if (m_TexData != nullptr)
    {
        if (m_TexData->m_Width != 0 && m_TexData->m_Height != 0)
            return true;
        std::snprintf(message, sizeof(message), "Texture '%s' is degenerate (dimensions %dx%d)", GetName(),
                      m_TexData->m_Width, m_TexData->m_Height);
        bit = 1;
    }
    else if (m_IsReadable)
    {
        std::snprintf(message, sizeof(message), "Texture '%s' has no data", GetName());
        bit = 2;
    }
    else
    {
        std::snprintf(message, sizeof(message),
                      "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can "
                      "make the texture readable in the Texture Import Settings.",
                      GetName());
        bit = 4;
    }
    // Per-frame reads of a broken texture must not flood the log.
    if (!(m_AccessMessagesLogged & bit))
    {
        // Each kind of failure has its own bit, so one message does not silence another: with the
        // degenerate message logged the mask is 1, and a later "not readable" failure makes it 5.
        m_AccessMessagesLogged |= uint8_t(bit);
        LogMessage(message, 0, "", __LINE__, kLogModeScriptAccess, GetInstanceID());
    }
    return false;
}

bool Texture2D::CheckPixelRequest(int mip, int image, const char* undefinedImageMessage)
{
    // Has to come first, since the image check below dereferences m_TexData.
    if (!CheckPixelAccess())
        return false;
    if (mip < 0 || mip >= m_MipCount)
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    if (image < 0 || image >= m_TexData->m_ImageCount)
    {
        LogIndexError(undefinedImageMessage, m_TexData->m_ImageCount, GetInstanceID());
        return false;
    }
    return true;
}

ColorRGBA Texture2D::GetPixelBilinear(int image, float u, float v)
{
    // Returned on failure, so the caller cannot tell a refused sample from a white texel.
    const ColorRGBA white(1.0f, 1.0f, 1.0f, 1.0f);
    if (!CheckPixelAccess())
        return white;
    if (image < 0 || image >= m_TexData->m_ImageCount)
    {
        LogIndexError("GetPixelBilinear called on an undefined image", m_TexData->m_ImageCount, GetInstanceID());
        return white;
    }
    // Only the base level is sampled, which is why there is no mip to check and CheckPixelRequest
    // is not used.
    MipSpan level = LocateMip(*m_TexData, image, 0);
    return SampleImageBilinear(level.pixels, level.bytes, level.width, level.height, m_TexData->m_Format,
                               m_TextureSettings.m_WrapU, m_TextureSettings.m_WrapV, u, v);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mip, ColorRGBA* out, int image)
{
    // An empty rectangle succeeds before the access check, so it logs nothing even for a texture
    // without data, and `out` stays untouched.
    if (width == 0 || height == 0)
        return true;
    if (!CheckPixelRequest(mip, image, "GetPixels called on an undefined image"))
        return false;
    // The rectangle is measured in pixels of this mip, not of the base level, because the span
    // carries the mip's own size.
    MipSpan level = LocateMip(*m_TexData, image, mip);
    return ReadImagePixelBlock(level.pixels, level.bytes, level.width, level.height, m_TexData->m_Format, x, y, width,
                               height, out);
}

bool Texture2D::GetPixels32(int x, int y, int width, int height, int mip, uint32_t* out, int image)
{
    if (width == 0 || height == 0)
        return true;
    if (!CheckPixelRequest(mip, image, "GetPixels called on an undefined image"))
        return false;
    MipSpan level = LocateMip(*m_TexData, image, mip);
    return ReadImagePixelBlock32(level.pixels, level.bytes, level.width, level.height, m_TexData->m_Format, x, y,
                                 width, height, out);
}

void Texture2D::SetPixels(int x, int y, int width, int height, int count, const ColorRGBA* colors, int mip, int image)
{
    // The order of the conditions keeps an empty rectangle from logging an access message.
    if (width == 0 || height == 0 || !CheckPixelRequest(mip, image, "SetPixels called on an undefined image"))
        return;
    // Must precede LocateMip. A span taken earlier could point into the record still shared with
    // other textures, and the write would change their pixels too.
    UnshareTextureData();
    MipSpan level = LocateMip(*m_TexData, image, mip);
    WriteImagePixelBlock(level.pixels, level.bytes, level.width, level.height, m_TexData->m_Format, x, y, width,
                         height, count, colors);
}

// Fails without a message and leaves the wording to the caller. The reference parameters are set
// on success only, and the pointer holds until the texture data is next replaced.
uint8_t* Texture2D::GetWritableImageView(int image, int mip, int& width, int& height, size_t& bytes)
{
    // A record with a mip count of zero still has its base level, so mip 0 is let through.
    if (m_TexData == nullptr || !m_TexData->HasStorage() || image < 0 || image >= m_TexData->m_ImageCount ||
        mip < 0 || mip >= std::max(1, m_TexData->m_MipCount))
        return nullptr;
    UnshareTextureData();
    MipSpan level = LocateMip(*m_TexData, image, mip);
    width = level.width;
    height = level.height;
    bytes = level.bytes;
    return level.pixels;
}

void Texture2D::SetPixels32(int mip, const uint32_t* colors, int count)
{
    int width = 0, height = 0;
    size_t bytes = 0;
    // The view comes before the count check because it supplies the size to compare with, so a
    // call refused for its count has already unshared the data.
    uint8_t* pixels = GetWritableImageView(0, mip, width, height, bytes);
    if (pixels == nullptr)
        return;
    // The array must cover the mip exactly: mip 1 of a 16 x 16 texture takes 64 colors, no more
    // and no fewer.
    if (colors == nullptr || count != width * height)
    {
        ErrorStringObject("SetPixels32 called with invalid number of pixels in the array", GetInstanceID());
        return;
    }
    // Here the packed input already has the layout of the texture, so the bytes are copied without
    // a round trip through floats.
    if (m_TexData->m_Format == kTexFormatRGBA32)
    {
        std::memcpy(pixels, colors, size_t(count) * 4);
        return;
    }
    std::vector<ColorRGBA> converted(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const uint32_t c = colors[i];
        // Red sits in the lowest byte and alpha in the highest: 0xFF0080FF becomes red 1.0, green
        // 128 / 255 = 0.502, blue 0.0 and alpha 1.0.
        converted[size_t(i)] = ColorRGBA(float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                                         float((c >> 16) & 0xFF) / 255.0f, float(c >> 24) / 255.0f);
    }
    WriteImagePixelBlock(pixels, bytes, width, height, m_TexData->m_Format, 0, 0, width, height, count,
                         converted.data());
}

// Copies a rectangle of the render target into the base level of one image: clip, read, then flip
// the rows and rebuild the mips if asked. The low byte of `flags` requests the flip, and values
// from 256 up the mips.
void Texture2D::ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destinationX,
                           int destinationY, int flags)
{
    // Only the corner must lie inside the texture. A rectangle that runs over the far edges is cut
    // further down instead of refused.
    if (destinationX < 0 || destinationY < 0 || destinationX >= m_Width || destinationY >= m_Height)
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject("Negative read pixels rectangle width|height", GetInstanceID());
        return;
    }
    GfxDevice* device = GetGfxDevicePointer();
    // Only reports the state; the read is still attempted.
    if (device != nullptr && !device->IsInsideFrame() && device->IsRenderingToBackBuffer())
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing "
                          "frame.",
                          GetInstanceID());
    // Without a record the texture's own count stands in, so a wrong index is reported as such
    // before missing pixels are.
    const int imageCount = m_TexData != nullptr ? m_TexData->m_ImageCount : m_ImageCount;
    if (image < 0 || image >= imageCount)
    {
        char message[160];
        std::snprintf(message, sizeof(message), "ReadPixels called on undefined image %d (valid values are 0 - %d",
                      image, imageCount - 1);
        ErrorStringObject(message, GetInstanceID());
        return;
    }
    const int format = GetEffectiveFormat();
    // The read and the row swap find pixels by byte offset, which needs a format with whole bytes
    // per pixel and no compressed blocks.
    if (format != 3 && format != 4 && format != 5 && format != 6 && format != 17 && format != 20)
    {
        ErrorStringObject("Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat "
                          "or RGBAHalf",
                          GetInstanceID());
        return;
    }
    int imageWidth = 0, imageHeight = 0;
    size_t bytes = 0;
    uint8_t* pixels = GetWritableImageView(image, 0, imageWidth, imageHeight, bytes);
    if (pixels == nullptr)
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // A negative source corner shortens the rectangle by the part outside: sourceX -10 with width
    // 100 leaves 90 columns read from 0. This must happen before the corner is clamped, or the
    // amount to cut would be lost.
    if (sourceX < 0)
        width += sourceX;
    if (sourceY < 0)
        height += sourceY;
    // At destinationX 200 in a 256 pixel wide texture at most 56 columns remain. Without this cut,
    // rows would run on into the next ones.
    width = std::min(width, m_Width - destinationX);
    height = std::min(height, m_Height - destinationY);
    sourceX = std::max(sourceX, 0);
    sourceY = std::max(sourceY, 0);
    // A rectangle clipped away entirely is not an error, and the mips stay as they are.
    if (width <= 0 || height <= 0)
        return;
    TextureHooks& hooks = GetTextureHooks();
    // An installed hook takes the place of the device read-back and receives the same arguments.
    bool (*read)(uint8_t*, int, int, int, int, int, int, int, int, int) =
        hooks.readPixelsIntoImage != nullptr ? hooks.readPixelsIntoImage : &ReadPixelsFromDevice;
    if (!read(pixels, imageWidth, imageHeight, format, sourceX, sourceY, width, height, destinationX, destinationY))
    {
        ErrorStringObject("ReadPixels: the device cannot read back the render target", GetInstanceID());
        return;
    }
    // Turns the rectangle upside down in place by swapping rows from both ends, leaving pixels
    // beside it alone. With three rows the outer two change places and the middle one stays.
    if (flags & 0xFF)
    {
        const size_t pixelBytes = size_t(GetBytesPerPixel(format));
        const size_t rowBytes = size_t(imageWidth) * pixelBytes;
        std::vector<uint8_t> row(size_t(width) * pixelBytes);
        for (int top = destinationY, bottom = destinationY + height - 1; top < bottom; ++top, --bottom)
        {
            uint8_t* a = pixels + size_t(top) * rowBytes + size_t(destinationX) * pixelBytes;
            uint8_t* b = pixels + size_t(bottom) * rowBytes + size_t(destinationX) * pixelBytes;
            std::memcpy(row.data(), a, row.size());
            std::memcpy(a, b, row.size());
            std::memcpy(b, row.data(), row.size());
        }
    }
    // Only level 0 was written, so the smaller levels are out of date. A value of 256 rebuilds
    // them, 257 also flips the rows, and a texture without mips ignores the request.
    if (flags >= 256 && ((m_CreationFlags & kTextureCreateMipChain) || HasMipMaps()))
        RebuildMipMap();
}

bool Texture2D::GetPixels32(int mip, uint32_t* output, int bufferPixels)
{
    if (m_TexData == nullptr || !m_TexData->HasStorage() || output == nullptr)
        return false;
    const SharedTextureData& data = *m_TexData;
    if (data.m_Width == 0 || data.m_Height == 0)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "GetPixels32 called on a degenerate image (dimensions %dx%d)",
                      data.m_Width, data.m_Height);
        ErrorStringObject(message, GetInstanceID());
        return false;
    }
    // A mip past the chain would read past the image (the compressed path reads by offset).
    if (mip < 0 || mip >= data.m_MipCount)
        return false;
    // Returns false so that both paths below can report and fail in one statement.
    auto tooSmall = [&](int width, int height) {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", bufferPixels,
                      width, height);
        ErrorStringObject(message, GetInstanceID());
        return false;
    };
    const int format = data.m_Format;
    const size_t offset = size_t(GetTextureMipChainSize(data.m_Width, data.m_Height, format, mip));
    const size_t mipBytes = size_t(GetMipLevelSize(data.m_Width, data.m_Height, format, mip));
    // A record whose image is smaller than its size and format call for is refused here, before
    // the decoder or the blit reads beyond the image.
    if (offset + mipBytes > size_t(data.m_ImageSize))
        return false;
    const uint8_t* pixels = data.GetImage(0) + offset;
    if (!IsCompressedTextureFormat(format))
    {
        const int width = std::max(1, data.m_Width >> mip), height = std::max(1, data.m_Height >> mip);
        // Multiplied in 64 bits, as 65536 x 65536 does not fit an int.
        if (int64_t(bufferPixels) < int64_t(width) * height)
            return tooSmall(width, height);
        const ImageView source(width, height, GetRowBytesFromWidthAndFormat(width, format), format,
                               const_cast<uint8_t*>(pixels));
        ImageView destination(width, height, width * 4, kTexFormatRGBA32, output);
        destination.BlitImage(source, kImageBlitNoScale);
        return true;
    }
    // A compressed mip is delivered at no less than one block: with 4 x 4 blocks, mip 3 of a 16 x
    // 16 image comes out as 4 x 4 instead of 2 x 2, so the buffer needs 16 pixels.
    const int block = std::max(GetFormatMinBlockDimension(format), 1);
    const int width = std::max(data.m_Width >> mip, block), height = std::max(data.m_Height >> mip, block);
    if (int64_t(bufferPixels) < int64_t(width) * height)
        return tooSmall(width, height);
    // Whole blocks fill the caller's buffer exactly and can be decoded straight into it.
    if (width % block == 0 && height % block == 0)
        return DecompressTextureImage(format, kTexFormatRGBA32, width, height, pixels, mipBytes, width, height,
                                      reinterpret_cast<uint8_t*>(output));
    // Blocks decode whole, so a partly covered one would write outside the caller's rows. A 10 x 6
    // mip with 4 x 4 blocks is decoded into a 12 x 8 scratch image, from which only the 10 x 6
    // part is copied.
    const int paddedWidth = (width + block - 1) / block * block, paddedHeight = (height + block - 1) / block * block;
    OwnedImage decoded(paddedWidth, paddedHeight, kTexFormatRGBA32);
    if (!DecompressTextureImage(format, kTexFormatRGBA32, paddedWidth, paddedHeight, pixels, mipBytes, paddedWidth,
                                paddedHeight, decoded.GetPixels()))
        return false;
    ImageView destination(width, height, width * 4, kTexFormatRGBA32, output);
    destination.BlitImage(decoded.SubView(0, 0, width, height), kImageBlitNoScale);
    return true;
}
