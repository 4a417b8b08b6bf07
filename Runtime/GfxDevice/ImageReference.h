#pragma once
// Caller-owned pixels a device writes a read-back into: rows of rowBytes bytes,
// the bottom row first as the GPU reads them, in a texture format.
#include <cstdint>

struct ImageReference
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    int32_t format = 0; // TextureFormat
    uint8_t* data = nullptr;
};
