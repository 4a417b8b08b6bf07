#pragma once
// What the CPU image code knows of each uncompressed image format: its pixel
// size and the bit masks of each channel inside a little-endian pixel value.
#include <cstdint>

#include "Runtime/GfxDevice/formats/TextureFormat.h"

struct TextureFormatInfo
{
    uint8_t bytesPerPixel;
    uint32_t redMask, greenMask, blueMask, alphaMask;
};

// Null for numbers that are not image formats.
const TextureFormatInfo* GetTextureFormatInfo(int32_t format);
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
