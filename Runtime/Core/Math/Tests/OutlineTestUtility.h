#pragma once
// Shared checks of the outline and tessellation tests.
#include <vector>

#include "Runtime/Core/Math/OutlinePath.h"

// Shoelace area, positive for the orientation the tracer gives outer contours.
inline double SignedArea(const std::vector<Vector2f>& points)
{
    double sum = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vector2f& a = points[i];
        const Vector2f& b = points[(i + 1) % points.size()];
        sum += double(a.x) * b.y - double(a.y) * b.x;
    }
    return sum * 0.5;
}

inline double SignedArea(const OutlinePointArray& points)
{
    std::vector<Vector2f> positions;
    for (const OutlinePoint& p : points)
        positions.push_back(Vector2f(p.x, p.y));
    return SignedArea(positions);
}
