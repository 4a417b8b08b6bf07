#pragma once
// High-quality image resampling through the stb resize library, for the image
// formats it can carry (Alpha8, RGB24, BGR24, RGBA32, BGRA32, ARGB32, ARGBFloat,
// RGBAFloat, RGBFloat).
#include <cstdint>

// Source and destination share one format. Returns the library's success flag
// (false for other formats, mismatched formats or unusable arguments).
bool ResampleImage(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceRowBytes, uint8_t* destination,
                   int destinationWidth, int destinationHeight, int destinationRowBytes, int format, bool sRGB);
