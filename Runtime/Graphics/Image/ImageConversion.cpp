// Loading encoded images into textures: the decoder is picked from the first
// byte and writes straight into mip 0 of the texture, bottom-up.
#include "Runtime/Graphics/Image/ImageConversion.h"

#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Image/JpegDecoder.h"
#include "Runtime/Graphics/Image/PngDecoder.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <cstdint>
#include <cstring>

namespace
{
#define W 255, 255, 255
#define R 255, 0, 0
const uint8_t kQuestionMark[ImageConversion::kQuestionMarkSize * ImageConversion::kQuestionMarkSize * 3] = {
    W, W, W, R, R, W, W, W, //
    W, W, W, R, R, W, W, W, //
    W, W, W, W, W, W, W, W, //
    W, W, W, R, R, W, W, W, //
    W, W, W, W, R, R, W, W, //
    W, R, R, W, W, R, R, W, //
    W, R, R, W, W, R, R, W, //
    W, W, R, R, R, R, W, W, //
};
#undef W
#undef R

// A texture already of this size and format keeps its memory; otherwise it is
// recreated, keeping whether it has a mip chain.
bool PrepareTexture(Texture2D& texture, int width, int height, int format)
{
    const SharedTextureData* data = texture.GetTextureData();
    if (data != nullptr && data->HasStorage() && texture.GetDataWidth() == width &&
        texture.GetDataHeight() == height && texture.GetTextureFormat() == format)
        return true;
    const uint32_t flags = texture.HasMipMaps() ? uint32_t(kTextureCreateMipChain) : 0u;
    return texture.InitTexture(width, height, format, flags, 1, -1, 0);
}

bool TryDecode(Texture2D& texture, ImageDecoder& decoder, const uint8_t* data, size_t size, int format)
{
    ImageMemorySource source{data, size};
    decoder.SetSource(&ImageMemorySource::Read, &source);
    // Sizes past the texture limit are refused (with its message) by InitTexture.
    if (decoder.IsFailed() || decoder.GetWidth() > uint32_t(INT32_MAX) || decoder.GetHeight() > uint32_t(INT32_MAX))
        return false;
    const int width = int(decoder.GetWidth());
    const int height = int(decoder.GetHeight());
    if (!PrepareTexture(texture, width, height, format))
        return false;
    int mipWidth = 0, mipHeight = 0;
    size_t bytes = 0;
    uint8_t* pixels = texture.GetWritableImageView(0, 0, mipWidth, mipHeight, bytes);
    const size_t rowBytes = size_t(width) * size_t(GetBytesPerPixel(format));
    if (pixels == nullptr || mipWidth != width || mipHeight != height || bytes < rowBytes * size_t(height))
        return false;
    decoder.Decode(pixels, rowBytes, true, format);
    return !decoder.IsFailed();
}
} // namespace

namespace ImageConversion
{
const uint8_t* GetQuestionMarkImage()
{
    return kQuestionMark;
}

bool LoadImage(Texture2D& texture, const uint8_t* data, size_t size)
{
    texture.UnshareTextureData();
    bool loaded = false;
    if (data != nullptr && size > 0)
    {
        if (data[0] == 0xFF)
        {
            JpegDecoder jpeg;
            loaded = TryDecode(texture, jpeg, data, size, kTexFormatRGB24);
        }
        if (!loaded && data[0] == 0x89)
        {
            PngDecoder png;
            loaded = TryDecode(texture, png, data, size, kTexFormatARGB32);
        }
    }
    if (!loaded)
    {
        if (!texture.InitTexture(kQuestionMarkSize, kQuestionMarkSize, kTexFormatRGB24, 0, 1, -1, 0))
            return false;
        int width = 0, height = 0;
        size_t bytes = 0;
        uint8_t* pixels = texture.GetWritableImageView(0, 0, width, height, bytes);
        if (pixels == nullptr || bytes < sizeof(kQuestionMark))
            return false;
        std::memcpy(pixels, kQuestionMark, sizeof(kQuestionMark));
    }
    texture.UpdateImageData();
    // The question mark stands in for an image that could not be read: not a success.
    return loaded;
}
} // namespace ImageConversion
