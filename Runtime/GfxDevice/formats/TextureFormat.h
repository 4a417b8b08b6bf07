/*
 * Gives each texture format a fixed number and declares the free functions that turn such a
 * number, with an image size where needed, into byte counts, block dimensions or yes/no answers.
 * The size functions build on each other: a mip chain adds up mip levels, a level is an image of
 * reduced size, and an image is sized by blocks or by bytes per pixel. They take plain int, so
 * numbers outside the enum are allowed and give 0, false or a block dimension of 1.
 */
#pragma once
// Texture data formats as assets store them, with their byte sizes and the
// small per-format predicates the texture and image code share.
#include <cstdint>

// The numbers are used directly as table indices and in range comparisons, so inserting or
// reordering values would change the results of many functions.
enum TextureFormat : int32_t
{
    kTexFormatNone = 0,
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatAlpha16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatYUV = 21,
    kTexFormatRGB9E5 = 22,
    kTexFormatRGBFloat = 23,
    kTexFormatBC6H = 24,
    kTexFormatBC7 = 25,
    kTexFormatBC4 = 26,
    kTexFormatBC5 = 27,
    kTexFormatDXT1Crunch = 28,
    kTexFormatDXT5Crunch = 29,
    kTexFormatPVRTC2RGB = 30,
    kTexFormatPVRTC2RGBA = 31,
    kTexFormatPVRTC4RGB = 32,
    kTexFormatPVRTC4RGBA = 33,
    kTexFormatETCRGB = 34,
    kTexFormatATCRGB = 35,
    kTexFormatATCRGBA = 36,
    kTexFormatEACR = 41,
    kTexFormatEACRSigned = 42,
    kTexFormatEACRG = 43,
    kTexFormatEACRGSigned = 44,
    kTexFormatETC2RGB = 45,
    kTexFormatETC2RGBA1 = 46,
    kTexFormatETC2RGBA8 = 47,
    // The RGB and RGBA runs must keep the same footprint order, six apart, for GetASTCBlockEdge to
    // work.
    kTexFormatASTCRGB4x4 = 48,
    kTexFormatASTCRGB5x5 = 49,
    kTexFormatASTCRGB6x6 = 50,
    kTexFormatASTCRGB8x8 = 51,
    kTexFormatASTCRGB10x10 = 52,
    kTexFormatASTCRGB12x12 = 53,
    kTexFormatASTCRGBA4x4 = 54,
    kTexFormatASTCRGBA5x5 = 55,
    kTexFormatASTCRGBA6x6 = 56,
    kTexFormatASTCRGBA8x8 = 57,
    kTexFormatASTCRGBA10x10 = 58,
    kTexFormatASTCRGBA12x12 = 59,
    kTexFormatETCRGBLinearOnly = 60,
    kTexFormatETC2RGBA8LinearOnly = 61,
    kTexFormatRG16 = 62,
    kTexFormatR8 = 63,
    // One past the highest asset format and the length of the pixel size table; it counts the gap
    // from 37 to 40 too.
    kTexFormatTotalCount = 64,

    // Formats that exist only inside the image code, never in assets.
    kTexFormatABGR32Internal = 1000,
    kTexFormatLuminance8Internal = 1001,
    kTexFormatARGB1555Internal = 1002,
};

int GetBytesPerPixel(int format);
int GetRowBytesFromWidthAndFormat(int width, int format);
// Formats the image views and pixel routines read and write directly.
bool IsBlittableTextureFormat(int format);

int32_t GetTextureImageSize(int width, int height, int format);
int32_t GetMipLevelSize(int width, int height, int format, int mip);
// Levels are packed without padding between them, and the total is held in 32 bits.
int32_t GetTextureMipChainSize(int width, int height, int format, int mipCount);

bool IsCompressedTextureFormat(int format);
bool IsASTCTextureFormat(int format);
// The square ASTC footprint edge of formats 48-59, 0 for every other format.
int GetASTCBlockEdge(int format);
bool IsValidTextureFormat(int format);
int GetTextureFormatBlockSize(int format);
int GetFormatMinBlockDimension(int format);
bool IsHalfTextureFormat(int format);
bool IsFloatTextureFormat(int format);
bool IsFloatOrHalfTextureFormat(int format);
bool TextureFormatHasAlpha(int format);
bool IsReadPixelsFormatSupported(int format, int renderer);
bool IsDepthRenderTextureFormat(int renderTextureFormat);
bool IsFloatOrHalfRenderTextureFormat(int renderTextureFormat);
inline int GetImageAlignment()
{
    return 16;
}
