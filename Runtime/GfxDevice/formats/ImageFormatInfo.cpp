// The table of image formats: bytes per pixel and channel masks.
#include "Runtime/GfxDevice/formats/ImageFormatInfo.h"

namespace
{
struct Entry
{
    int32_t format;
    TextureFormatInfo info;
};

// A mask of 0 means the channel is absent or, for the half and float formats, that masks do not
// describe it. ARGB32 shows the byte order: alpha 0xFF is the first byte in memory and red 0xFF00
// the second. Luminance gives all three colours the same mask, as one byte feeds them all.
const Entry kFormats[] = {
    {kTexFormatAlpha8, {1, 0, 0, 0, 0xFF}},
    {kTexFormatARGB4444, {2, 0x0F00, 0x00F0, 0x000F, 0xF000}},
    {kTexFormatRGB24, {3, 0xFF, 0xFF00, 0xFF0000, 0}},
    {kTexFormatRGBA32, {4, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
    {kTexFormatARGB32, {4, 0xFF00, 0xFF0000, 0xFF000000, 0xFF}},
    {kTexFormatARGBFloat, {16, 0, 0, 0, 0}},
    {kTexFormatRGB565, {2, 0xF800, 0x07E0, 0x001F, 0}},
    {kTexFormatBGR24, {3, 0xFF0000, 0xFF00, 0xFF, 0}},
    {kTexFormatRGBA4444, {2, 0xF000, 0x0F00, 0x00F0, 0x000F}},
    {kTexFormatBGRA32, {4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {kTexFormatRHalf, {2, 0, 0, 0, 0}},
    {kTexFormatRGHalf, {4, 0, 0, 0, 0}},
    {kTexFormatRGBAHalf, {8, 0, 0, 0, 0}},
    {kTexFormatRFloat, {4, 0, 0, 0, 0}},
    {kTexFormatRGFloat, {8, 0, 0, 0, 0}},
    {kTexFormatRGBAFloat, {16, 0, 0, 0, 0}},
    {kTexFormatYUV, {2, 0xFF00, 0x00FF, 0, 0}},
    {kTexFormatRGB9E5, {4, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
    {kTexFormatRGBFloat, {12, 0, 0, 0, 0}},
    {kTexFormatRG16, {2, 0xFF00, 0x00FF, 0, 0}},
    {kTexFormatR8, {1, 0xFF, 0, 0, 0}},
    {kTexFormatABGR32Internal, {4, 0xFF000000, 0xFF0000, 0xFF00, 0xFF}},
    {kTexFormatLuminance8Internal, {1, 0xFF, 0xFF, 0xFF, 0}},
    {kTexFormatARGB1555Internal, {2, 0x7C00, 0x03E0, 0x001F, 0x8000}},
};
} // namespace

// The pointer leads into the static table, so it stays good for the whole run and is not to be
// freed.
const TextureFormatInfo* GetTextureFormatInfo(int32_t format)
{
    for (const Entry& e : kFormats)
        if (e.format == format)
            return &e.info;
    return nullptr;
}


bool IsValidImageFormat(int32_t format)
{
    // Luminance has a table entry, so its size and masks can be looked up, yet it is refused as an
    // image format.
    return format != kTexFormatLuminance8Internal && GetTextureFormatInfo(format) != nullptr;
}
