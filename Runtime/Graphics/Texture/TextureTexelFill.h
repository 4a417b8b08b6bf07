#pragma once
// Per-texel fills of a 2D texture's CPU image, mip 0 only; the built-in texture generators write
// their pixels with them.
#include <cstdint>

class Texture2D;

// Called once per texel, x fastest, rows from y = 0 up; context is the caller's.
typedef void (*TexelFunction)(Texture2D& texture, uint8_t* texel, int x, int y, int width, int height,
                              void* context);

// The image data is made private to the texture first. Each texel is one texel size of the image's
// format after the previous one (the 16-bit variant steps by that size rounded down to even). False,
// with nothing called, when the texture holds no image data or its format has no whole-byte texels.
bool ForEachTexel32(Texture2D& texture, TexelFunction function, void* context);
bool ForEachTexel16(Texture2D& texture, TexelFunction function, void* context);
