#pragma once
// How the image blitter reads and writes the pixels of one format: integer
// channels as bit fields of the little-endian pixel word, float and half
// channels as components.
#include <cstdint>

struct PixelFormatChannel
{
    // Integer formats: bit count, shift and mask (0 when absent). Float and half
    // formats: 1 when present, the component index and 1 << index.
    int32_t bits;
    int32_t shift;
    int32_t mask;
};

struct PixelFormatDescriptor
{
    uint8_t isInteger;
    uint8_t isFloat;
    uint8_t isHalf;
    int32_t bytesPerPixel;
    int32_t reserved[3];
    PixelFormatChannel alpha, red, green, blue;
};

// Formats without a layout of their own get the RGBA32 descriptor.
const PixelFormatDescriptor& GetPixelFormatDescriptor(int32_t format);
