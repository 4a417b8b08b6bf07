#pragma once
// Polygon tessellation for 2D contours over the system GLU tessellator: triangles,
// or convex polygons of up to N vertices merged from them, with welded vertices
// and indices padded by kUndef, the shape outline meshes and polygon colliders use.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

enum TessWindingRule
{
    kTessWindingOdd = 0,
    kTessWindingNonZero = 1,
    kTessWindingPositive = 2,
    kTessWindingNegative = 3,
    kTessWindingAbsGeqTwo = 4,
};

class Tessellator
{
public:
    static constexpr int32_t kUndef = -1;
    // Merged polygons are held in fixed slots; requests above this are capped.
    static constexpr int kMaxPolygonSize = 32;

    explicit Tessellator(MemoryLabel label = kMemTempAlloc);

    // One closed contour of count 2D points, strideBytes apart. A contour with an
    // infinite or NaN coordinate is ignored, as are contours of fewer than 3 points.
    void AddContour(const float* xy, int strideBytes, int count);
    int GetContourCount() const { return int(m_ContourStarts.size()); }

    // Tessellates the contours added so far into counter-clockwise (in x, y)
    // polygons of at most maxPolygonSize vertices (at least 3). False, with no
    // output, when the tessellator reports an error.
    bool Tessellate(TessWindingRule rule, int maxPolygonSize);

    // x, y per vertex.
    const float* GetVertices() const { return m_Vertices.data(); }
    int GetVertexCount() const { return int(m_Vertices.size() / 2); }
    // GetElementCount() polygons of GetPolygonSize() indices, unused ones kUndef.
    const int32_t* GetElements() const { return m_Elements.data(); }
    int GetElementCount() const { return m_PolygonSize > 0 ? int(m_Elements.size()) / m_PolygonSize : 0; }
    int GetPolygonSize() const { return m_PolygonSize; }

private:
    dynamic_array<double> m_Input; // x, y per input vertex
    dynamic_array<int32_t> m_ContourStarts;
    dynamic_array<float> m_Vertices;
    dynamic_array<int32_t> m_Elements;
    int m_PolygonSize;
};
