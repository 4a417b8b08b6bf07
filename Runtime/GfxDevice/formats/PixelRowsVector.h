#pragma once
// SSE2 rows of the integer pixel routines; each computes bit for bit what the
// scalar row of the same pair or kernel computes, only several pixels at a time.
#include "Runtime/GfxDevice/formats/PixelRoutines.h"

namespace pixel
{
// The vector conversion between two integer-layout indices, or none when the pair
// has no vector row (1- and 3-byte pixels, luminance).
PixelRoutine GetVectorConvertRow(int sourceIndex, int destinationIndex);
} // namespace pixel
