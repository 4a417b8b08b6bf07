// Size facts of the pixel formats the stand-in knows, from the platform's format tables.
#include "StandIns/Metal/MTLTypes.h"

// Maps a pixel format to its storage size, block shape and capabilities, and computes image sizes
// from them. The switch fills a default-constructed info through two helpers, one for formats
// stored pixel by pixel and one for compressed blocks, and formats it does not list keep the
// defaults. MTLImageBytes divides by the block width and height found here, so those must not be
// zero for any format passed to it. The render-pipeline checks and the clear and resolve code rely
// on the same flags and sizes.
MTLPixelFormatInfo MTLGetPixelFormatInfo(MTLPixelFormat format)
{
    MTLPixelFormatInfo info;
    auto plain = [&](uint32_t bytes, bool renderable, bool blendable) {
        info.bytesPerBlock = bytes;
        info.renderable = renderable;
        info.blendable = blendable;
    };
    auto block = [&](uint32_t bytes, uint32_t w, uint32_t h) {
        info.bytesPerBlock = bytes;
        info.blockWidth = w;
        info.blockHeight = h;
        info.compressed = true;
    };
    // The integer copy serves the range test in the default branch, which covers formats without a
    // case of their own.
    const uint32_t f = format;
    switch (format)
    {
    case MTLPixelFormatA8Unorm: plain(1, false, false); break;
    case MTLPixelFormatR8Unorm: plain(1, true, true); break;
    case MTLPixelFormatR16Unorm:
    case MTLPixelFormatR16Float:
    case MTLPixelFormatRG8Unorm:
    case MTLPixelFormatB5G6R5Unorm:
    case MTLPixelFormatA1BGR5Unorm:
    case MTLPixelFormatABGR4Unorm:
    case MTLPixelFormatBGR5A1Unorm: plain(2, true, true); break;
    case MTLPixelFormatR32Float: plain(4, true, true); break;
    case MTLPixelFormatRG16Float:
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatRGB10A2Unorm:
    case MTLPixelFormatRG11B10Float: plain(4, true, true); break;
    case MTLPixelFormatBGR10_XR: plain(4, true, true); break;
    case MTLPixelFormatRGBA8Unorm_sRGB:
    case MTLPixelFormatBGRA8Unorm_sRGB:
    case MTLPixelFormatBGR10_XR_sRGB:
        plain(4, true, true);
        info.sRGB = true;
        break;
    case MTLPixelFormatRGB9E5Float: plain(4, false, false); break;
    case MTLPixelFormatRG32Float: plain(8, true, false); break;
    case MTLPixelFormatRGBA16Float: plain(8, true, true); break;
    case MTLPixelFormatRGBA32Float: plain(16, true, false); break;
    case MTLPixelFormatBC1_RGBA: block(8, 4, 4); break;
    case MTLPixelFormatBC3_RGBA:
    case MTLPixelFormatBC6H_RGBFloat: block(16, 4, 4); break;
    case MTLPixelFormatPVRTC_RGB_2BPP:
    case MTLPixelFormatPVRTC_RGBA_2BPP: block(8, 8, 4); break;
    case MTLPixelFormatPVRTC_RGB_4BPP:
    case MTLPixelFormatPVRTC_RGBA_4BPP: block(8, 4, 4); break;
    case MTLPixelFormatEAC_R11Unorm:
    case MTLPixelFormatETC2_RGB8:
    case MTLPixelFormatETC2_RGB8A1: block(8, 4, 4); break;
    case MTLPixelFormatEAC_RG11Unorm:
    case MTLPixelFormatEAC_RGBA8: block(16, 4, 4); break;
    // Depth and stencil formats are marked renderable too; the colour attachment check rejects
    // them through the depth and stencil flags instead.
    case MTLPixelFormatDepth16Unorm:
        plain(2, true, false);
        info.depth = true;
        break;
    case MTLPixelFormatDepth32Float:
        plain(4, true, false);
        info.depth = true;
        break;
    case MTLPixelFormatStencil8:
        plain(1, true, false);
        info.stencil = true;
        break;
    case MTLPixelFormatDepth24Unorm_Stencil8:
        plain(4, true, false);
        info.depth = info.stencil = true;
        break;
    case MTLPixelFormatDepth32Float_Stencil8:
        // Eight bytes per pixel: ClearDepth writes a float into bytes 0 to 3 and ClearStencil
        // writes byte 4.
        plain(8, true, false);
        info.depth = info.stencil = true;
        break;
    default:
        // The LDR ASTC block sizes 4x4 .. 12x12, in the platform's order.
        if (f >= MTLPixelFormatASTC_4x4_LDR && f <= MTLPixelFormatASTC_12x12_LDR)
        {
            // Indexed by the distance from the 4x4 format. The {0, 0} entry fills a gap in the
            // numbering; removing it would shift each larger block size by one.
            static const uint8_t kBlocks[][2] = {{4, 4}, {5, 4}, {5, 5}, {6, 5},  {6, 6},   {0, 0},   {8, 5}, {8, 6},
                                                 {8, 8}, {10, 5}, {10, 6}, {10, 8}, {10, 10}, {12, 10}, {12, 12}};
            const uint8_t* b = kBlocks[f - MTLPixelFormatASTC_4x4_LDR];
            // The gap entry leaves info at its defaults, so a zero block width never reaches the
            // division in MTLImageBytes.
            if (b[0] != 0)
                block(16, b[0], b[1]);
        }
        break;
    }
    return info;
}

size_t MTLImageBytes(MTLPixelFormat format, size_t width, size_t height)
{
    const MTLPixelFormatInfo info = MTLGetPixelFormatInfo(format);
    // Partly covered blocks count as whole ones. A 10x10 BC1 image has (10 + 3) / 4 = 3 blocks
    // each way, so it takes 3 * 3 * 8 = 72 bytes.
    const size_t blocksX = (width + info.blockWidth - 1) / info.blockWidth;
    const size_t blocksY = (height + info.blockHeight - 1) / info.blockHeight;
    return blocksX * blocksY * info.bytesPerBlock;
}
