#pragma once
// Mip level counts and building a mip chain in place.
#include <cstdint>

int CalculateMipMapCount(int width, int height, int depth);
// Bytes of every mip level down to 1x1.
int32_t GetFullMipChainSize(int width, int height, int format);
// data holds level 0 followed by room for the rest of the chain; fills levels 1 .. n-1.
void CreateMipMaps(uint8_t* data, int width, int height, int depth, int format);
// Halves (or keeps a 1-pixel axis of) one image with the image blitter's bilinear scaling.
// Returns false for formats it cannot scale.
bool DownsampleImageHalf(const uint8_t* source, int width, int height, uint8_t* destination, int format);
