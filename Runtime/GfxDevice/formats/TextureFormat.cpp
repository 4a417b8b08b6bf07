// Byte sizes of texture formats and the per-format predicates.
#include "Runtime/GfxDevice/formats/TextureFormat.h"

#include <algorithm>

namespace
{
// Bytes per pixel of formats 0-63; block formats and the crunch formats have none.
constexpr uint8_t kBytesPerPixel[kTexFormatTotalCount] = {
    0,  1, 2, 3,  4, 4, 16, 2, 3, 2, // 0-9
    0,  0, 0, 2,  4, 2, 4,  8, 4, 8, // 10-19
    16, 2, 4, 12, 0, 0, 0,  0, 0, 0, // 20-29
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0, // 30-39
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0, // 40-49
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0, // 50-59
    0,  0, 2, 1,                     // 60-63
};
// Indexed by format - 1000, so the order must match the three internal enum values.
constexpr uint8_t kInternalBytesPerPixel[3] = {4, 1, 2};

// Whole bytes of w x h pixels at the given bits per pixel; the bit count is worked out in 64 bits,
// so an image whose byte count fits 32 bits cannot overflow on the way.
int32_t BitsToBytes(int w, int h, int bitsPerPixel)
{
    // Adding 7 rounds a partial byte up: 100 bits give 13 bytes. A 32768 x 32768 image at 4 bits
    // has 2^32 bits, too many for an int, though its 2^29 bytes fit.
    return int32_t((int64_t(w) * int64_t(h) * bitsPerPixel + 7) / 8);
}

// Rounds up for positive arguments, so 5 pixels in blocks of 4 need (5 + 3) / 4 = 2 blocks.
int CeilDiv(int a, int b)
{
    return (a + b - 1) / b;
}
} // namespace

// Returns 0 for block formats, gaps in the numbering and numbers out of range alike, so a caller
// cannot tell them apart by the result. The range test keeps the table index in bounds.
int GetBytesPerPixel(int format)
{
    if (format >= 0 && format < kTexFormatTotalCount)
        return kBytesPerPixel[format];
    if (format >= kTexFormatABGR32Internal && format <= kTexFormatARGB1555Internal)
        return kInternalBytesPerPixel[format - kTexFormatABGR32Internal];
    return 0;
}

int GetRowBytesFromWidthAndFormat(int width, int format)
{
    return width * GetBytesPerPixel(format);
}

// Covers the formats that have a whole pixel size, with the exception of format 9, which has 2
// bytes per pixel but is not accepted here.
bool IsBlittableTextureFormat(int format)
{
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 23) || format == 62 || format == 63 ||
           (format >= 1000 && format <= 1002);
}

bool IsASTCTextureFormat(int format)
{
    return format >= kTexFormatASTCRGB4x4 && format <= kTexFormatASTCRGBA12x12;
}

int GetASTCBlockEdge(int format)
{
    static constexpr int kEdges[6] = {4, 5, 6, 8, 10, 12};
    // The RGB and RGBA runs list the same six footprints in the same order, so the remainder maps
    // both to one table: 57 - 48 = 9, 9 % 6 = 3, edge 8.
    return IsASTCTextureFormat(format) ? kEdges[(format - kTexFormatASTCRGB4x4) % 6] : 0;
}

// Chooses a size rule for each format family, with 0 for an empty or negative size. Formats that
// match no block rule fall through to rows of whole pixels, so one without a pixel size, such as
// 28, also yields 0.
int32_t GetTextureImageSize(int w, int h, int format)
{
    if (w <= 0 || h <= 0)
        return 0;
    // Counts 4x4 blocks with partial ones included: 5x5 pixels need 2 * 2 = 4 blocks, which is 32
    // bytes in DXT1.
    const int32_t blocks = CeilDiv(w, 4) * CeilDiv(h, 4);
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatBC4:
    case kTexFormatATCRGB:
        return blocks * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatBC6H:
    case kTexFormatBC7:
    case kTexFormatBC5:
    case kTexFormatATCRGBA:
        return blocks * 16;
    case kTexFormatPVRTC2RGB:
    case kTexFormatPVRTC2RGBA:
        // The minimum extent is 16 x 8 here and 8 x 8 for the 4-bit variant; either way the
        // smallest image takes 32 bytes.
        return BitsToBytes(std::max(w, 16), std::max(h, 8), 2);
    case kTexFormatPVRTC4RGB:
    case kTexFormatPVRTC4RGBA:
        return BitsToBytes(std::max(w, 8), std::max(h, 8), 4);
    // Bits per pixel over the size rounded up to 4, not whole blocks: stored data
    // follows this rule, so a partial-block image can be shorter than its blocks.
    case kTexFormatEACR:
    case kTexFormatEACRSigned:
    case kTexFormatETC2RGB:
    case kTexFormatETC2RGBA1:
    case kTexFormatETCRGBLinearOnly:
    case kTexFormatETCRGB:
        // The minimum raises only sides below 4. A 1x1 image counts as 4x4 and takes 8 bytes,
        // while 5x5 stays 25 pixels, 100 bits, and takes 13 bytes.
        return BitsToBytes(std::max(w, 4), std::max(h, 4), 4);
    case kTexFormatEACRG:
    case kTexFormatETC2RGBA8:
    case kTexFormatEACRGSigned:
    case kTexFormatETC2RGBA8LinearOnly:
        return std::max(w, 4) * std::max(h, 4);
    case kTexFormatYUV:
        return w * h * 2;
    default:
        break;
    }
    if (IsASTCTextureFormat(format))
    {
        const int n = GetASTCBlockEdge(format);
        // An ASTC block takes 16 bytes whatever its footprint; 100x100 pixels at 8x8 need 13 * 13
        // blocks, 2704 bytes.
        return CeilDiv(w, n) * CeilDiv(h, n) * 16;
    }
    return h * GetRowBytesFromWidthAndFormat(w, format);
}

int32_t GetMipLevelSize(int width, int height, int format, int mip)
{
    // Each side stops at 1, so level 2 of an 8x2 image is 2x1. This also turns a zero side into 1,
    // so the zero check in GetTextureImageSize does not take effect here.
    return GetTextureImageSize(std::max(1, width >> mip), std::max(1, height >> mip), format);
}

int32_t GetTextureMipChainSize(int width, int height, int format, int mipCount)
{
    // Needed because GetMipLevelSize would count a zero side as one pixel.
    if (width == 0 || height == 0)
        return 0;
    int32_t size = 0;
    // Small levels still cost their minimum: three levels of a 4x4 DXT1 image take 8 + 8 + 8
    // bytes, against 64 + 16 + 4 in RGBA32.
    for (int mip = 0; mip < mipCount; ++mip)
        size += GetMipLevelSize(width, height, format, mip);
    return size;
}

bool IsCompressedTextureFormat(int format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 36) || (format >= 41 && format <= 59);
}

// Leaves out 0, the two crunch formats 28 and 29, the unused numbers 37 to 40 and the internal
// formats from 1000.
bool IsValidTextureFormat(int format)
{
    return (format >= 1 && format <= 27) || (format >= 30 && format <= 36) || (format >= 41 && format <= 63);
}

// Answers 4 only for the 4x4 block families. PVRTC and ASTC formats get 1, so for ASTC the
// footprint has to come from GetASTCBlockEdge.
int GetTextureFormatBlockSize(int format)
{
    if ((format >= 10 && format <= 12) || (format >= 24 && format <= 29) || (format >= 34 && format <= 36) ||
        (format >= 41 && format <= 47))
        return 4;
    return 1;
}

// Differs from GetTextureFormatBlockSize: PVRTC formats give 16 or 8, formats 60 and 61 give 8,
// and the crunch formats give 1.
int GetFormatMinBlockDimension(int format)
{
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33 || format == 60 || format == 61)
        return 8;
    if ((format >= 10 && format <= 12) || (format >= 24 && format <= 27) || (format >= 34 && format <= 36) ||
        (format >= 41 && format <= 47))
        return 4;
    return 1;
}

bool IsHalfTextureFormat(int format)
{
    return format >= 15 && format <= 17;
}

bool IsFloatTextureFormat(int format)
{
    return format == 6 || (format >= 18 && format <= 20) || format == 23;
}

bool IsFloatOrHalfTextureFormat(int format)
{
    // Wider than the two predicates above combined, because it also accepts 22 and 24.
    return format == 6 || (format >= 15 && format <= 20) || (format >= 22 && format <= 24);
}

bool TextureFormatHasAlpha(int format)
{
    switch (format)
    {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 17:
    case 20:
    case 25:
    case 31:
    case 33:
    case 36:
    case 46:
    case 47:
    case 61:
        return true;
    default:
        // The RGBA half of the ASTC range; the RGB half, 48 to 53, has no alpha.
        return format >= 54 && format <= 59;
    }
}

bool IsReadPixelsFormatSupported(int format, int renderer)
{
    switch (format)
    {
    case 3:
    case 4:
    case 5:
    case 6:
    case 17:
    case 20:
        return true;
    // The only format whose answer depends on the renderer.
    case 1:
        return renderer == 8 || renderer == 11 || renderer == 16;
    default:
        return false;
    }
}

// Takes a render texture format, which is numbered separately from TextureFormat: 1 is a depth
// format here but Alpha8 there.
bool IsDepthRenderTextureFormat(int renderTextureFormat)
{
    return renderTextureFormat == 1 || renderTextureFormat == 3;
}

bool IsFloatOrHalfRenderTextureFormat(int renderTextureFormat)
{
    return renderTextureFormat == 2 || (renderTextureFormat >= 11 && renderTextureFormat <= 15) ||
           renderTextureFormat == 22;
}
