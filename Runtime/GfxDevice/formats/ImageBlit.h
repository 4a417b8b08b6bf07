#pragma once
// Copying one image into another: format conversion, offsets with clipping,
// bottom-up reads, and point or bilinear scaling in 16.16 fixed point.
#include <cstdint>

#include "Runtime/GfxDevice/formats/ImageView.h"

void BlitImageInternal(const ImageView& source, const ImageView& destination, int mode);
void BlitFloatImage(const ImageView& source, const ImageView& destination, int mode);
void BlitFloatImageBilinear(const ImageView& source, const ImageView& destination);
void BlitImageAtOffset(const ImageView& source, const ImageView& destination, int32_t x, int32_t y);
void BlitImageFlipped(const ImageView& source, const ImageView& destination, int mode);
void BlitImageAtOffsetFlipped(const ImageView& source, const ImageView& destination, int32_t x, int32_t y);

void LogUnsupportedImageBlit(int32_t from, int32_t to);
// The format the high-quality mode resamples in: 0 when no carried format fits.
int32_t ChooseResampleFormat(int32_t sourceFormat, int32_t destinationFormat);

// Scaling positions are 16.16 fixed point: sizes from this one up would overflow.
const int32_t kMaxScaledImageSize = 32768;
