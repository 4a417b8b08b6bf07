#pragma once
// Copies between raw pixel rectangles through the device's image blitter, for
// texture code that works on raw pointers (blit modes: 0 copy, 1 point, 2 bilinear).
#include <cstdint>

bool BlitTexturePixels(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceRowBytes, uint8_t* destination,
                       int destinationWidth, int destinationHeight, int destinationRowBytes, int format, int mode);

class ImageView;
// Blits raw pixels into a view; with mode 0 the view's area right of and below
// the copy then repeats the copy's last column and row.
bool BlitTexturePixelsIntoView(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceRowBytes, int format,
                               ImageView& destination, int mode);
void GetImageViewSize(const ImageView& view, int& width, int& height);
