// Converting the read data of a streamed upload mip by mip into images A and B.
#include "Runtime/Graphics/Texture/AsyncUploadConversion.h"

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/AsyncUploadCommand.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"
#include "Runtime/Graphics/Texture/TextureImageRoutines.h"

namespace
{
// Turns the bytes read for a streamed texture into up to two further images, one mip of one image
// at a time. ConvertAsyncUploadCommand describes each image's stored data as a source and walks
// its mips, ConvertMip derives the stored mip and the target address, and ConvertMipPixels decodes
// where needed and blits. The size checks skip a mip without reporting it, and its target bytes
// then stay as they were.
struct SourceImage
{
    const uint8_t* data;
    size_t bytes;
    int width, height, format, mipCount;
};

// Counts how often large can be halved while staying at least small: 1024 to 256 gives 2, 100 to
// 30 gives 1. Without the test on small, a value of zero would keep the loop running.
int Log2Ratio(int large, int small)
{
    int steps = 0;
    while (small > 0 && (large >> (steps + 1)) >= small)
        ++steps;
    return steps;
}

void ConvertMipPixels(const SourceImage& source, int mip, const ImageView& target, int mode)
{
    const int width = std::max(1, source.width >> mip), height = std::max(1, source.height >> mip);
    const size_t offset = size_t(GetTextureMipChainSize(source.width, source.height, source.format, mip));
    const size_t bytes = size_t(GetMipLevelSize(source.width, source.height, source.format, mip));
    if (offset + bytes > source.bytes)
        return;
    const uint8_t* pixels = source.data + offset;
    std::vector<uint8_t> decoded;
    ImageView view;
    if (IsCompressedTextureFormat(source.format))
    {
        // Decoding needs room for whole 4 by 4 blocks, so a 5 by 1 mip decodes into 8 by 4. The
        // sub view then cuts it back, so the blit does not sample the padding.
        const int paddedWidth = (width + 3) & ~3, paddedHeight = (height + 3) & ~3;
        decoded.resize(size_t(paddedWidth) * paddedHeight * 4);
        if (!DecompressTextureImage(source.format, kTexFormatRGBA32, width, height, pixels, bytes, paddedWidth,
                                    paddedHeight, decoded.data()))
            return;
        view = ImageView(paddedWidth, paddedHeight, paddedWidth * 4, kTexFormatRGBA32, decoded.data())
                   .SubView(0, 0, width, height);
    }
    else
        view = ImageView(width, height, width * GetBytesPerPixel(source.format), source.format,
                         const_cast<uint8_t*>(pixels));
    ImageView destination = target;
    destination.BlitImage(view, mode);
    // An unscaled blit leaves the rest of a larger target unfilled, so the edges of the copied
    // area are spread outward. The min keeps that area inside a target smaller than the source.
    if (mode == kImageBlitNoScale)
        ReplicateImageEdges(target.GetPixels(), target.GetWidth(), target.GetHeight(), target.GetRowBytes(),
                            GetBytesPerPixel(target.GetFormat()), std::min(width, target.GetWidth()),
                            std::min(height, target.GetHeight()));
}

void ConvertMip(const SourceImage& source, const AsyncUploadImage& image, int index,
                int mip, int mode)
{
    const int width = std::max(1, image.width >> mip), height = std::max(1, image.height >> mip);
    const int64_t offset = GetTextureMipChainSize(image.width, image.height, image.format, mip);
    const int64_t size = GetMipLevelSize(image.width, image.height, image.format, mip);
    if (image.data == nullptr || offset + size > image.bytesPerImage)
        return;
    uint8_t* target = image.data + index * image.bytesPerImage + offset;
    // For example, 1024x512 stored for a 256x256 image gives ratios 2 and 1, so target mip 0 reads
    // stored mip 2. Past the last stored mip the clamp repeats that one.
    const int sourceMip =
        std::clamp(std::max(Log2Ratio(source.width, image.width), Log2Ratio(source.height, image.height)) + mip, 0,
                   std::max(source.mipCount - 1, 0));
    if (IsCompressedTextureFormat(image.format))
    {
        // Image A keeps the file's blocks: copy them into the larger block image.
        const size_t sourceOffset = size_t(GetTextureMipChainSize(source.width, source.height, source.format, sourceMip));
        // Tested before the subtraction below, which is unsigned and would wrap to a huge length.
        if (sourceOffset > source.bytes)
            return;
        CopyCompressedImagePadded(image.format, source.data + sourceOffset, source.bytes - sourceOffset,
                                  std::max(1, source.width >> sourceMip), std::max(1, source.height >> sourceMip),
                                  target, width, height, true);
        return;
    }
    const ImageView view(width, height, width * GetBytesPerPixel(image.format), image.format, target);
    ConvertMipPixels(source, sourceMip, view, mode);
}
} // namespace

void ConvertAsyncUploadCommand(AsyncUploadCommand& command)
{
    const int width = command.dataWidth > 0 ? command.dataWidth : command.width;
    const int height = command.dataHeight > 0 ? command.dataHeight : command.height;
    if (width <= 0 || height <= 0 || command.staging == nullptr)
        return;
    const AsyncUploadSettings settings = UnpackAsyncUploadSettings(command.settings);
    const int mipCount = std::max(settings.mipCount, 1);
    for (int index = 0; index < command.imageCount; ++index)
    {
        const SourceImage source = {command.staging + size_t(index) * size_t(command.dataSize),
                                    size_t(command.dataSize), width, height, command.format, mipCount};
        for (int mip = 0; mip < mipCount; ++mip)
        {
            // In usage mode 6 the upload takes image A as the primary texture and does not read
            // image B, so B is left unfilled.
            if (settings.usageMode != 6)
                ConvertMip(source, command.imageB, index, mip, kImageBlitBilinear);
            ConvertMip(source, command.imageA, index, mip, kImageBlitNoScale);
        }
    }
}
