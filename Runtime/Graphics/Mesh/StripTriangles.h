#pragma once
// Triangle strips as triangle lists: degenerate triangles dropped, odd ones
// turned back to the strip's winding. Particle, physics and line code use them too.
#include <cstddef>
#include <cstdint>

size_t CountStripTriangles(const uint16_t* strip, size_t count);
// Writes 3 x CountStripTriangles indices; returns the number written.
size_t StripToTriangles(const uint16_t* strip, size_t count, uint16_t* output);
template <class T> size_t StripToTrianglesAs(const uint16_t* strip, size_t count, T* output)
{
    size_t written = 0;
    for (size_t i = 0; i + 2 < count; ++i)
    {
        const uint16_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a == b || a == c || b == c)
            continue;
        const bool odd = (i & 1) != 0;
        output[written++] = odd ? b : a;
        output[written++] = odd ? a : b;
        output[written++] = c;
    }
    return written;
}
