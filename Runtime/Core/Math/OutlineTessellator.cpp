// Outline meshes: tessellation of the simplified paths and vertex welding.
#include "Runtime/Core/Math/OutlineTessellator.h"

#include <cmath>

#include "Runtime/Core/Math/Tessellator.h"

// Welding is a linear search from the first vertex: outline meshes are small, and
// the first match within tolerance must win for the indices to be reproducible.
static int FindWeldedVertex(const dynamic_array<Vector2f>& vertices, float x, float y)
{
    for (size_t i = 0; i < vertices.size(); ++i)
        if (std::fabs(vertices[i].x - x) <= 0.00001f && std::fabs(vertices[i].y - y) <= 0.00001f)
            return int(i);
    return -1;
}

bool TessellateOutlinePaths(const OutlinePathArray& paths, dynamic_array<Vector2f>& vertices,
                            dynamic_array<uint16_t>& indices, int flags)
{
    // Cleared before any early return, so a call with no usable contour or a failed tessellation
    // leaves both arrays empty.
    vertices.clear();
    indices.clear();

    Tessellator tessellator(kMemTempAlloc);
    OutlinePointArray points(kMemTempAlloc);
    for (const OutlinePath& path : paths)
    {
        // Works on a copy, so removing collinear points leaves the caller's path as it was.
        points = path.GetPoints();
        RemoveCollinearOutlinePoints(points);
        // A path with no points left adds no contour, and &points[0] needs at least one element.
        if (!points.empty())
            tessellator.AddContour(&points[0].x, int(sizeof(OutlinePoint)), int(points.size()));
    }
    if (tessellator.GetContourCount() == 0)
        return true;
    if (!tessellator.Tessellate(kTessWindingNonZero, 3))
        return false;

    const float* source = tessellator.GetVertices();
    const int32_t* elements = tessellator.GetElements();
    // Three corners per triangle, matching the polygon size of 3 passed to Tessellate.
    const int cornerCount = tessellator.GetElementCount() * 3;
    for (int i = 0; i < cornerCount; ++i)
    {
        const float x = source[2 * elements[i]];
        const float y = source[2 * elements[i] + 1];
        int index = FindWeldedVertex(vertices, x, y);
        if (index < 0)
        {
            // Index 65535 is the last that fits: at size 65535 a new vertex is still accepted, at
            // 65536 the mesh is dropped.
            if (vertices.size() > 0xFFFF)
            {
                vertices.clear();
                indices.clear();
                return false;
            }
            index = int(vertices.size());
            vertices.push_back(Vector2f(x, y));
        }
        indices.push_back(uint16_t(index));
    }

    // Rounding comes after welding, so 0.6 and 1.2 both become 1 but stay two vertices, and the
    // indices remain as built.
    if (flags & kOutlineTessellateRound)
        for (Vector2f& v : vertices)
            v.Set(std::floor(v.x + 0.5f), std::floor(v.y + 0.5f));
    return true;
}
