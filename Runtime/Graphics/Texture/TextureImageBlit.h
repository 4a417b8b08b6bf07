#pragma once
// Copies between raw pixel rectangles through the device's image blitter, for
// texture code that works on raw pointers (blit modes: 0 copy, 1 point, 2 bilinear).
#include <cstdint>

bool BlitTexturePixels(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceRowBytes, uint8_t* destination,
                       int destinationWidth, int destinationHeight, int destinationRowBytes, int format, int mode);
