#pragma once
// Reading and writing rectangles of pixels in the CPU copy of a 2D image, and
// bilinear sampling. Every routine is bounded by the image's byte count.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"

// Outputs hold the rectangle row by row, x fastest. Failures log an error and return false
// with nothing written.
bool ReadImagePixelBlock(const uint8_t* pixels, size_t dataBytes, int width, int height, int format, int x, int y,
                         int blockWidth, int blockHeight, ColorRGBA* output);
bool ReadImagePixelBlock32(const uint8_t* pixels, size_t dataBytes, int width, int height, int format, int x, int y,
                           int blockWidth, int blockHeight, uint32_t* output);
bool WriteImagePixelBlock(uint8_t* pixels, size_t dataBytes, int width, int height, int format, int x, int y,
                          int blockWidth, int blockHeight, int colorCount, const ColorRGBA* colors);
// Wrap mode 0 repeats, any other clamps. Formats without a per-texel path give white and the error.
ColorRGBA SampleImageBilinear(const uint8_t* pixels, size_t dataBytes, int width, int height, int format, int wrapU,
                              int wrapV, float u, float v);
// One shared-exponent texel as bytes (R in the low byte), alpha 255.
uint32_t DecodeRGB9E5ToColor32(uint32_t texel);
