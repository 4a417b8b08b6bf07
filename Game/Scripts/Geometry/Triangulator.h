#pragma once
// Triangle index lists of piece outlines: ear clipping for any simple outline (triangles always
// clockwise in x-y), or a fan about the centre of mass for convex ones (the outline's own winding).
#include <cstdint>
#include <vector>

#include "Game/Scripts/Geometry/GeometryTypes.h"

struct Triangulator
{
    // Three indices per triangle; none for fewer than 3 points. A self-crossing outline stops after
    // 2 x n failed ears and keeps the triangles found so far.
    static std::vector<int32_t> Triangulate(OutlineView points);
    // Appends the centre of mass to the caller's points (vertex n) and fans from it.
    static std::vector<int32_t> TriangulateFan(Outline& points);

    static float SignedArea(OutlineView points);
    static bool Snip(OutlineView points, int32_t u, int32_t v, int32_t w, int32_t nv, const std::vector<int32_t>& V);
    static bool InsideTriangle(Vector2 A, Vector2 B, Vector2 C, Vector2 P);
};
