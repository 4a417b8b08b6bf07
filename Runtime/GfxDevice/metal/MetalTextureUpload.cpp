// Texture uploads of the Metal device.
#include "Runtime/GfxDevice/metal/MetalTextureUpload.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/GfxDevice/metal/TextureMetal.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"
#include "StandIns/Metal/MTLDevice.h"

namespace
{
// Creates and registers a texture, then fills it slice by slice and level by level with
// replaceRegion. ChooseFormat decides both the pixel format and the format the bytes must have;
// when that differs from the source format, ConvertImage rewrites each image into a zeroed scratch
// buffer first. Sub-updates take the same two steps, so they reach the same format as the full
// upload as long as they are given the same format and colour space.
bool IsDecompressedSource(int f)
{
    return (f >= 10 && f <= 12) || (f >= 24 && f <= 36) || (f >= 41 && f <= 59);
}

// The pixel format and upload format of a source, after the fallback for
// compressed formats the device cannot sample.
MetalPixelFormatChoice ChooseFormat(int format, bool sRGB, bool warn)
{
    if (IsCompressedFormatUnsupported(format))
    {
        // Sub-updates pass false, so only a full upload warns.
        if (warn)
            PrintDecompressWarning(format);
        // BC6H carries HDR values: it decodes to half floats, so the texture and
        // the conversion buffer are RGBAHalf-sized (RGBA8 sizes would be overrun).
        return format == kTexFormatBC6H ? GetMetalPixelFormat(kTexFormatRGBAHalf, false)
                                        : GetMetalPixelFormat(kTexFormatRGBA32, sRGB);
    }
    return GetMetalPixelFormat(format, sRGB);
}

// One image of the source in the upload format; false when it could not be converted.
bool ConvertImage(int sourceFormat, int uploadFormat, int w, int h, const uint8_t* source, uint8_t* target)
{
    const int sourceBytes = GetTextureImageSize(w, h, sourceFormat);
    if (IsDecompressedSource(sourceFormat))
    {
        if (uploadFormat != kTexFormatRGBA32)
        {
            ErrorString("Metal: no decoder gives this compressed texture format in half floats; its texels stay 0");
            return false;
        }
        return DecompressTextureImage(sourceFormat, uploadFormat, w, h, source, size_t(sourceBytes), w, h, target);
    }
    ImageView from(w, h, GetRowBytesFromWidthAndFormat(w, sourceFormat), sourceFormat, const_cast<uint8_t*>(source));
    ImageView to(w, h, GetRowBytesFromWidthAndFormat(w, uploadFormat), uploadFormat, target);
    to.BlitImage(from, 0);
    return true;
}

bool IsPVRTC(int format)
{
    return format >= 30 && format <= 33;
}
} // namespace

void UploadMetalTexture(MTLDevice& device, TextureID id, int kind, int format, const uint8_t* data,
                        size_t elementBytes, int width, int height, int depthOrCount, int requestedMips,
                        int colorSpace)
{
    const MetalPixelFormatChoice choice = ChooseFormat(format, colorSpace == 1, true);
    const int upload = choice.uploadFormat;
    const bool cube = kind == kMetalTextureCube || kind == kMetalTextureCubeArray;
    const int block = cube && (upload == 32 || upload == 33) ? 16 : GetFormatMinBlockDimension(upload);
    // Drops the tail levels smaller than one block. With a minimum block of 4, the chain 4, 2, 1
    // has 3 levels, so 2 are taken off: 9 requested levels of a 256 texture become 7, ending at
    // 4x4. The cube case with 16 takes off 4 and ends at 16x16. Small requests can reach 0 or
    // less, hence the floor of 1.
    int cap = requestedMips - (CalculateMipMapCount(block, block, 1) - 1);
    if (cap <= 0)
        cap = 1;
    const bool array = kind == kMetalTexture2DArray || kind == kMetalTextureCubeArray;
    // Only a 3D texture's depth counts towards the chain; an array's element count does not.
    const int levels = std::min(CalculateMipMapCount(width, height, kind == kMetalTexture3D ? depthOrCount : 1), cap);

    MTLTextureDescriptor d;
    d.width = size_t(width);
    d.height = size_t(height);
    d.depth = kind == kMetalTexture3D ? size_t(depthOrCount) : 1;
    d.pixelFormat = MTLPixelFormat(choice.pixelFormat);
    d.arrayLength = array ? size_t(std::max(depthOrCount, 1)) : 1;
    d.mipmapLevelCount = size_t(levels);
    // PrepareMetalTextureCopy can view a destination in another format only if it has the
    // format-view usage.
    d.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget | MTLTextureUsagePixelFormatView;
    switch (kind)
    {
    case kMetalTexture3D: d.textureType = MTLTextureType3D; break;
    case kMetalTextureCube: d.textureType = MTLTextureTypeCube; break;
    case kMetalTexture2DArray: d.textureType = MTLTextureType2DArray; break;
    // Cube arrays hold their cubemaps as arrayLength cubes of 6 slices each.
    case kMetalTextureCubeArray: d.textureType = MTLTextureTypeCubeArray; break;
    default: d.textureType = MTLTextureType2D; break;
    }
    MTLRef<MTLTexture> texture = choice.pixelFormat != 0 ? device.newTextureWithDescriptor(d) : nullptr;
    if (!texture)
    {
        // Without a pixel format or a texture, the ID is unregistered so that it does not go on
        // naming an earlier texture.
        UnregisterMetalTexture(id);
        return;
    }
    // Registered before the data check, so a null data pointer still gives a texture that can be
    // filled later.
    RegisterMetalTexture(id, texture);
    if (!data)
        return;

    // Slices, not cubes: an array of 2 cubemaps has 12.
    const int elements = kind == kMetalTextureCube ? 6 : kind == kMetalTexture2DArray ? depthOrCount
                         : kind == kMetalTextureCubeArray                           ? 6 * depthOrCount
                                                                                    : 1;
    const bool convert = upload != format;
    std::vector<uint8_t> buffer;
    for (int s = 0; s < elements; ++s)
    {
        // Each element starts at its own multiple of elementBytes, so levels dropped above do not
        // shift the elements after it.
        const uint8_t* source = data + size_t(s) * elementBytes;
        // Sized for level 0, the largest image; the smaller levels reuse the same buffer.
        if (convert)
            buffer.assign(size_t(GetTextureImageSize(width, height, upload)), 0);
        for (int l = 0; l < levels; ++l)
        {
            const int w = std::max(width >> l, 1), h = std::max(height >> l, 1);
            // A volume's depth halves with each level as well: depth 4 gives 4, 2 and then 1
            // layers.
            const int layers = kind == kMetalTexture3D ? std::max(depthOrCount >> l, 1) : 1;
            // The size of an image one texel high is one row of blocks: with 4x4 blocks of 16
            // bytes, a width of 8 gives 32. PVRTC gets 0 here, and the call below then takes the
            // row size from the texture itself.
            const size_t rowBytes = IsPVRTC(upload) ? 0 : size_t(GetTextureImageSize(w, 1, upload));
            const size_t imageBytes = IsPVRTC(upload) ? 0 : size_t(GetTextureImageSize(w, h, upload));
            for (int z = 0; z < layers; ++z)
            {
                const uint8_t* bytes = source;
                if (convert)
                {
                    ConvertImage(format, upload, w, h, source, buffer.data());
                    bytes = buffer.data();
                }
                // Uploads one layer at a time: z moves only for 3D textures, s only for cubes and
                // arrays.
                texture->replaceRegion(MTLRegion{{0, 0, size_t(z)}, {size_t(w), size_t(h), 1}}, size_t(l), size_t(s),
                                       bytes, rowBytes != 0 ? rowBytes : texture->RowBytes(size_t(l)), imageBytes);
                // Steps by the size in the source format, because the input is still laid out that
                // way even when converted bytes were uploaded.
                source += GetTextureImageSize(w, h, format);
            }
        }
    }
}

// Replaces a rectangle of level 0. An ID without a texture is ignored, and data must hold a full
// width by height image in the given format.
void UploadMetalTextureSubData2D(TextureID id, int x, int y, int width, int height, int format, int colorSpace,
                                 const uint8_t* data)
{
    TextureMetal* record = FindMetalTexture(id);
    if (!record || !record->texture)
        return;
    const MetalPixelFormatChoice choice = ChooseFormat(format, colorSpace == 1, false);
    std::vector<uint8_t> buffer;
    const uint8_t* bytes = data;
    if (choice.uploadFormat != format)
    {
        buffer.assign(size_t(GetTextureImageSize(width, height, choice.uploadFormat)), 0);
        ConvertImage(format, choice.uploadFormat, width, height, data, buffer.data());
        bytes = buffer.data();
    }
    // The row size follows the upload format, since bytes may point at the converted copy.
    record->texture->replaceRegion(MTLRegionMake2D(size_t(x), size_t(y), size_t(width), size_t(height)), 0, bytes,
                                   size_t(GetRowBytesFromWidthAndFormat(width, choice.uploadFormat)));
}
