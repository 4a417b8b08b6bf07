// Strip to list conversion.
#include "Runtime/Graphics/Mesh/StripTriangles.h"

size_t CountStripTriangles(const uint16_t* strip, size_t count)
{
    size_t triangles = 0;
    // Written as i + 2 < count because count is unsigned: count - 2 would wrap for strips shorter
    // than two indices.
    for (size_t i = 0; i + 2 < count; ++i)
    {
        const uint16_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        // Must match the test in StripToTrianglesAs, whose output is sized from this count.
        if (a != b && a != c && b != c)
            ++triangles;
    }
    return triangles;
}

size_t StripToTriangles(const uint16_t* strip, size_t count, uint16_t* output)
{
    return StripToTrianglesAs(strip, count, output);
}
