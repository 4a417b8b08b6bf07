#pragma once
// A system's chart map ("ecm" file): width and height (signed 32-bit), then width x height 32-bit
// region identifiers, rows one after the other, at twice the system's output resolution.
#include <cstdint>

class OrvixGeoStream;

struct GITexelImage
{
    uint32_t* pixels = nullptr; // owned, 16-byte aligned, label GI
    int32_t width = 0;
    int32_t height = 0;

    // Null when the memory is not there.
    static GITexelImage* Create(int32_t width, int32_t height);
    // An image of width x height <= 0 reads as empty. The texel count is checked against what the file
    // still holds before any memory is taken, so a bad size fails the read instead of allocating it.
    static bool Read(GITexelImage& image, OrvixGeoStream& stream);
    static void Release(GITexelImage* image);
};
