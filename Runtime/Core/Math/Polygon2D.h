#pragma once
// A polygon of several closed paths, as polygon colliders store and edit it. Every
// path the polygon creates or resets takes the polygon's memory label.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"

class Polygon2D
{
public:
    typedef dynamic_array<Vector2f> Path;
    typedef dynamic_array<Path> PathList;

    explicit Polygon2D(MemoryLabel label = kMemDynamicArray);
    Polygon2D(const Polygon2D& other);
    Polygon2D& operator=(const Polygon2D& other);

    MemoryLabel GetMemoryLabel() const { return m_Label; }
    int GetPathCount() const { return int(m_Paths.size()); }
    const Path& GetPath(int index) const { return m_Paths[index]; }
    Path& GetPath(int index) { return m_Paths[index]; }
    const PathList& GetPaths() const { return m_Paths; }
    int GetTotalPointCount() const;

    // New paths are empty, surplus paths are freed; a negative count is taken as 0.
    void SetPathCount(int count);
    void ResizePaths(int count) { SetPathCount(count); }
    // Index 0 on a polygon without paths creates the path; any other index outside
    // the path list is logged as an error and changes nothing.
    void SetPath(int index, const Vector2f* points, int count);
    void SetPath(int index, const Path& points) { SetPath(index, points.data(), int(points.size())); }
    void Clear();
    // Grows the path storage: exactly count when exact, else at least twice the
    // current capacity.
    void ReservePaths(int count, bool exact = true);

    // Appends the unit square's corners to path 0 (callers use it on an empty polygon).
    void SetDefaultSquare();
    // One path of `sides` points around centre; sides <= 0 leaves one empty path.
    void SetRegularPolygon(int sides, const Vector2f& scale, const Vector2f& centre);
    // Infinite and NaN coordinates make the point (0, 0).
    void RemoveNonFinitePoints();
    // The paths of a sprite's shape (its stored physics shape, or its generated
    // outline), each copied and moved by offset. The sprite code picks the source.
    void SetFromShapePaths(const PathList& paths, const Vector2f& offset);

    // Serialized by its owner as "Polygon2D" with the single field "m_Paths" (a
    // list of lists of Vector2f); arrives with the transfer visitors.

private:
    PathList m_Paths;
    MemoryLabel m_Label;
};
