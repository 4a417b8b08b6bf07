// Image conversion between graphics formats, image by image.
#include "Runtime/Graphics/Texture/GraphicsFormatConversion.h"

#include <atomic>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"

namespace
{
// Turns image data from one graphics format into another over two paths. A compressed source goes
// straight to the texture decoder, while any other source is handed image by image to a copy
// function held in one atomic pointer. That function has to be installed before the first
// uncompressed conversion, which otherwise logs an error and fails.
std::atomic<ImageCopyConvertFunc> g_CopyConvert{nullptr};

// Bytes in a tightly packed row: at 4 bytes per 1-pixel block, width 10 gives 40. A zero block
// width gives 0 instead of a division by zero.
int DefaultRowBytes(GraphicsFormat format, int width)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    return desc.blockWidth == 0 ? 0 : width * desc.blockSize / desc.blockWidth;
}
} // namespace

void SetImageCopyConvertFunc(ImageCopyConvertFunc func)
{
    g_CopyConvert.store(func);
}

bool ConvertImageGraphicsFormat(GraphicsFormat sourceFormat, const uint8_t* source, size_t sourceBytes,
                                GraphicsFormat destinationFormat, uint8_t* destination, int destinationRowBytes,
                                int width, int height, int imageCount)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return false;
    const int sourceTexture = GetTextureFormatOfGraphicsFormat(sourceFormat);
    const int destinationTexture = GetTextureFormatOfGraphicsFormat(destinationFormat);
    if (IsCompressedGraphicsFormat(sourceFormat))
        return DecompressTextureImage(sourceTexture, destinationTexture, width, height, source, sourceBytes, width,
                                      height, destination);
    // Loaded once, so the null test and every call in the loop use the same function even if
    // another thread installs a new one meanwhile.
    const ImageCopyConvertFunc copy = g_CopyConvert.load();
    if (copy == nullptr)
    {
        ErrorString("Image conversion needs the image blitter, which is not available");
        return false;
    }
    const int sourceRowBytes = DefaultRowBytes(sourceFormat, width);
    const size_t sourceImageBytes = ComputeGraphicsFormatImageSize(width, height, sourceFormat);
    const size_t destinationImageBytes = ComputeGraphicsFormatImageSize(width, height, destinationFormat);
    for (int image = 0; image < imageCount; ++image)
    {
        // Checked before each copy, so a short source fails only on reaching the image that does
        // not fit. With 1000-byte images and 2500 source bytes, images 0 and 1 are already written
        // when the third returns false.
        if (sourceImageBytes * size_t(image + 1) > sourceBytes)
            return false;
        if (!copy(source, width, height, sourceRowBytes, sourceTexture, destination, destinationRowBytes,
                  destinationTexture))
            return false;
        source += sourceImageBytes;
        destination += destinationImageBytes;
    }
    return true;
}

bool ConvertImageGraphicsFormatDefaultRowBytes(GraphicsFormat sourceFormat, const uint8_t* source, size_t sourceBytes,
                                               GraphicsFormat destinationFormat, uint8_t* destination, int width,
                                               int height, int imageCount)
{
    return ConvertImageGraphicsFormat(sourceFormat, source, sourceBytes, destinationFormat, destination,
                                      DefaultRowBytes(destinationFormat, width), width, height, imageCount);
}
