#pragma once
// One table of pixel layouts from which every integer and float row routine
// is generated: where each channel sits in a pixel and how wide it is.
#include <cstdint>

#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace pixel
{
struct Field
{
    uint8_t shift;
    uint8_t bits; // 0: the format has no such channel
};

// Integer formats: channels inside the little-endian pixel value.
struct IntegerLayout
{
    int32_t format;
    uint8_t bytes;
    bool luminance;
    Field r, g, b, a;
};

// The integer list that indexes the conversion table, then the formats that
// only convert to and from ARGB32.
inline constexpr IntegerLayout kIntegerLayouts[] = {
    {kTexFormatNone, 0, false, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {kTexFormatLuminance8Internal, 1, true, {0, 8}, {0, 8}, {0, 8}, {0, 0}},
    {kTexFormatAlpha8, 1, false, {0, 0}, {0, 0}, {0, 0}, {0, 8}},
    {kTexFormatRGB565, 2, false, {11, 5}, {5, 6}, {0, 5}, {0, 0}},
    {kTexFormatRGB24, 3, false, {0, 8}, {8, 8}, {16, 8}, {0, 0}},
    {kTexFormatARGB1555Internal, 2, false, {10, 5}, {5, 5}, {0, 5}, {15, 1}},
    {kTexFormatARGB4444, 2, false, {8, 4}, {4, 4}, {0, 4}, {12, 4}},
    {kTexFormatARGB32, 4, false, {8, 8}, {16, 8}, {24, 8}, {0, 8}},
    {kTexFormatBGR24, 3, false, {16, 8}, {8, 8}, {0, 8}, {0, 0}},
    {kTexFormatABGR32Internal, 4, false, {24, 8}, {16, 8}, {8, 8}, {0, 8}},
    {kTexFormatRGBA4444, 2, false, {12, 4}, {8, 4}, {4, 4}, {0, 4}},
    {kTexFormatBGRA32, 4, false, {16, 8}, {8, 8}, {0, 8}, {24, 8}},
    {kTexFormatRGBA32, 4, false, {0, 8}, {8, 8}, {16, 8}, {24, 8}},
    {kTexFormatRG16, 2, false, {8, 8}, {0, 8}, {0, 0}, {0, 0}},
    {kTexFormatR8, 1, false, {0, 8}, {0, 0}, {0, 0}, {0, 0}},
};
inline constexpr int kIntegerListCount = 13;
inline constexpr int kIntegerLayoutCount = sizeof(kIntegerLayouts) / sizeof(kIntegerLayouts[0]);
inline constexpr int kARGB32Index = 7;

// Float formats: component positions of R, G, B and A (-1: absent).
struct FloatLayout
{
    int32_t format;
    bool half;
    uint8_t components;
    int8_t r, g, b, a;
};

// The first entry is ARGB32 itself, as the integer end of the float routines.
inline constexpr FloatLayout kFloatLayouts[] = {
    {kTexFormatARGB32, false, 0, 0, 0, 0, 0},
    {kTexFormatRFloat, false, 1, 0, -1, -1, -1},
    {kTexFormatRGFloat, false, 2, 0, 1, -1, -1},
    {kTexFormatRGBFloat, false, 3, 0, 1, 2, -1},
    {kTexFormatRGBAFloat, false, 4, 0, 1, 2, 3},
    {kTexFormatARGBFloat, false, 4, 1, 2, 3, 0},
    {kTexFormatRHalf, true, 1, 0, -1, -1, -1},
    {kTexFormatRGHalf, true, 2, 0, 1, -1, -1},
    {kTexFormatRGBAHalf, true, 4, 0, 1, 2, 3},
};
inline constexpr int kFloatLayoutCount = sizeof(kFloatLayouts) / sizeof(kFloatLayouts[0]);

constexpr int IntegerIndex(int32_t format)
{
    for (int i = 1; i < kIntegerLayoutCount; ++i)
        if (kIntegerLayouts[i].format == format)
            return i;
    return -1;
}

constexpr int FloatIndex(int32_t format)
{
    for (int i = 0; i < kFloatLayoutCount; ++i)
        if (kFloatLayouts[i].format == format)
            return i;
    return -1;
}
} // namespace pixel
