#pragma once
// The size a device texture must have for a given data size: block rounding and
// power-of-two rounding where the device cannot sample other sizes.
#include <cstdint>

int NextPowerOfTwo(int value);
// Data sizes round up to this (4 for the 4x4 block families, else 1).
int GetTextureBlockRounding(int format);
// Whether the device samples non-power-of-two textures with (or without) mips.
bool IsNPOTTextureAllowed(bool hasMips);
int GetGPUTextureSize(int size, bool hasMips, int format);
// The source mip closest to a destination size (never negative).
int CalculateMipLevelForSize(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight);
