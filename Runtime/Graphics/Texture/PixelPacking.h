#pragma once
// Packing and unpacking single pixels of the uncompressed formats, and reading
// one pixel of an image (the ETC and ASTC block formats included).
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"

// rgba holds the bytes R, G, B, A. Unsupported formats log an error and write nothing (false).
bool PackPixelFromRGBA32(uint8_t* destination, const uint8_t* rgba, int format);
bool PackPixelFromColor(uint8_t* destination, const ColorRGBA& color, int format);
// R in the low byte. Unsupported formats log an error and give opaque white.
uint32_t UnpackPixelToRGBA32(const uint8_t* source, int format);
ColorRGBA UnpackPixelToColor(const uint8_t* source, int format);

// Shared-exponent RGB (9-bit mantissas, 5-bit exponent) as the published format defines it.
uint32_t EncodeRGB9E5(float r, float g, float b);

// Reads pixel (x, y), each axis clamped or wrapped (repeat). dataBytes bounds every read.
// Formats without a per-pixel path, empty images and short data log an error and give white.
ColorRGBA GetImagePixel(const uint8_t* data, size_t dataBytes, int width, int height, int format, bool clampX,
                        bool clampY, int x, int y);
