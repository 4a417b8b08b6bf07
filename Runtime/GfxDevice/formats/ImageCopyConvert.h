#pragma once
// The image blitter as a plain, unscaled copy with format conversion, in the
// shape the texture layer's image conversion takes it.
#include <cstdint>

// False for images the blitter cannot take (no pixels, no size, not an image
// format); a format pair it cannot convert is logged by the blitter itself.
bool CopyConvertImageWithBlitter(const uint8_t* source, int width, int height, int sourceRowBytes,
                                 int sourceTextureFormat, uint8_t* destination, int destinationRowBytes,
                                 int destinationTextureFormat);
