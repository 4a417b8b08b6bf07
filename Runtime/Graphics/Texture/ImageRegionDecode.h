#pragma once
// Decoding the blocks of a compressed image that cover a rectangle, and reading
// pixels back out of the decoded buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"

struct DecompressedRegion
{
    std::vector<uint8_t> pixels; // rows of rowWidth pixels: RGBA32, or four floats when isFloat
    int blockEdge = 0;           // the region starts at (x mod blockEdge, y mod blockEdge) of the buffer
    int rowWidth = 0;
    bool isFloat = false;
};

// ETC, ETC2 and ASTC decode only the covering blocks; PVRTC decodes the whole image
// (block edge = width). False for other formats or data shorter than the blocks.
bool DecompressImageRegion(const uint8_t* data, size_t dataBytes, int width, int height, int format, int x, int y,
                           int regionWidth, int regionHeight, DecompressedRegion& region);
bool IsRegionDecodableFormat(int format);
void ReadRegionColors(const DecompressedRegion& region, ColorRGBA* output, int x, int y, int countPerRow, int rows);
void ReadRegionColorsFloat(const DecompressedRegion& region, ColorRGBA* output, int x, int y, int countPerRow,
                           int rows);
void ReadRegionRGBA32(const DecompressedRegion& region, uint32_t* output, int x, int y, int countPerRow, int rows);
// Four floats per pixel (rowWidth per row) to RGBA32 words (R in the low byte), clamped
// and rounded; the rectangle starts at (x mod blockEdge, y mod blockEdge) of the buffer.
void ConvertFloatColorsToRGBA32(const float* pixels, uint32_t* output, int x, int y, int blockEdge, int rowWidth,
                                int width, int height);
