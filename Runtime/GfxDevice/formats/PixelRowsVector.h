#pragma once
// Vector rows of the integer pixel routines (SSE2, and AVX2 where the processor has
// it); each computes bit for bit what the scalar row of the same pair or kernel
// computes, only several pixels at a time.
#include "Runtime/Core/Platform/PlatformQueries.h"
#include "Runtime/GfxDevice/formats/PixelRoutines.h"

namespace pixel
{
// The vector conversion between two integer-layout indices, or none when the pair
// has no vector row (1- and 3-byte pixels, luminance): the AVX2 row when the
// processor has AVX2, else the SSE2 one.
PixelRoutine GetVectorConvertRow(int sourceIndex, int destinationIndex);
PixelRoutine GetSse2ConvertRow(int sourceIndex, int destinationIndex);
// None as well when the processor lacks AVX2.
PixelRoutine GetAvx2ConvertRow(int sourceIndex, int destinationIndex);

// The four-byte bilinear kernel split in its two passes, which give the kernel's
// result exactly because it blends horizontally first and truncates each pass.
// Horizontal: pixel i blends column x >> 16 with the next one by the top eight
// bits of the fraction of x = start + i * step (the next column is not read when
// its weight is 0).
void BilinearColumnsFourBytes(const uint8_t* row, uint8_t* out, uint32_t count, uint32_t xStart, uint32_t xStep);
// Vertical: every byte becomes (h0 * (256 - wy) + h1 * wy) >> 8, with AVX2 when the
// processor has it (the horizontal pass gathers pixels, which AVX2 does no faster).
void BilinearBlendBytes(const uint8_t* h0, const uint8_t* h1, uint8_t* out, size_t bytes, uint32_t wy);
// The vertical pass at both widths (AVX2 where the processor has it), for the tests.
void BilinearBlendBytesSse2(const uint8_t* h0, const uint8_t* h1, uint8_t* out, size_t bytes, uint32_t wy);
void BilinearBlendBytesAvx2(const uint8_t* h0, const uint8_t* h1, uint8_t* out, size_t bytes, uint32_t wy);
// The kind 2 kernel of the four-byte formats through both passes.
void BilinearRowFourBytes(const PixelRowArgs& args);
} // namespace pixel
