#pragma once
// Texture format numbers that CPU images use, their pixel sizes, kinds and the
// bit masks of each channel inside a little-endian pixel value.
#include <cstdint>

enum TextureFormat : int32_t
{
    kTexFormatNone = -1,
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormat21 = 21,
    kTexFormat22 = 22,
    kTexFormatRGBFloat = 23,
    kTexFormatRG16 = 62,
    kTexFormatR8 = 63,
    kTexFormatABGR32 = 1000,
    kTexFormatLuminance8 = 1001,
    kTexFormatARGB1555 = 1002,
};

struct TextureFormatInfo
{
    uint8_t bytesPerPixel;
    uint32_t redMask, greenMask, blueMask, alphaMask;
};

// Null for numbers that are not image formats.
const TextureFormatInfo* GetTextureFormatInfo(int32_t format);
uint32_t GetBytesPerPixel(int32_t format);
bool IsValidImageFormat(int32_t format);

inline bool IsHalfFormat(int32_t format)
{
    return format >= kTexFormatRHalf && format <= kTexFormatRGBAHalf;
}
inline bool IsFloatFormat(int32_t format)
{
    return format == kTexFormatARGBFloat || format == kTexFormatRFloat || format == kTexFormatRGFloat ||
           format == kTexFormatRGBAFloat || format == kTexFormatRGBFloat;
}
