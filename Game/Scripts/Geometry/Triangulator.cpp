// Ear clipping over a counter-clockwise working order, and the centre fan.
#include "Game/Scripts/Geometry/Triangulator.h"

#include "Game/Scripts/Geometry/PolygonMass.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"

// Half the sum of the edges' cross products, positive for counter-clockwise points with y up:
// (0,0), (1,0), (1,1) gives 0.5. p trails q by one and starts at the last point, which brings in
// the closing edge. With no points the loop does not run and the area is 0.
float Triangulator::SignedArea(OutlineView points)
{
    const size_t n = points.size();
    float area = 0.0f;
    for (size_t p = n - 1, q = 0; q < n; p = q++)
        area += points[p].x * points[q].y - points[p].y * points[q].x;
    return area * 0.5f;
}

// Expects A, B, C counter-clockwise, so that P is inside when it lies left of all three edges. A
// point exactly on an edge counts as inside.
bool Triangulator::InsideTriangle(Vector2 A, Vector2 B, Vector2 C, Vector2 P)
{
    const float aCrossBp = (C.x - B.x) * (P.y - B.y) - (C.y - B.y) * (P.x - B.x);
    const float cCrossAp = (B.x - A.x) * (P.y - A.y) - (B.y - A.y) * (P.x - A.x);
    const float bCrossCp = (A.x - C.x) * (P.y - C.y) - (A.y - C.y) * (P.x - C.x);
    return aCrossBp >= 0.0f && bCrossCp >= 0.0f && cCrossAp >= 0.0f;
}

// u, v and w are positions in V, not point indices, and only the first nv entries of V are still
// part of the outline.
bool Triangulator::Snip(OutlineView points, int32_t u, int32_t v, int32_t w, int32_t nv, const std::vector<int32_t>& V)
{
    const Vector2 A = points[size_t(V[size_t(u)])];
    const Vector2 B = points[size_t(V[size_t(v)])];
    const Vector2 C = points[size_t(V[size_t(w)])];
    // This is twice the signed area of the corner, so a reflex or straight corner is refused. It
    // also ensures the counter-clockwise order InsideTriangle needs.
    if ((B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x) < OrvixEngine::Mathf::SmallestFloat)
        return false;
    for (int32_t p = 0; p < nv; ++p)
    {
        if (p == u || p == v || p == w)
            continue;
        if (InsideTriangle(A, B, C, points[size_t(V[size_t(p)])]))
            return false;
    }
    return true;
}

std::vector<int32_t> Triangulator::Triangulate(OutlineView points)
{
    std::vector<int32_t> indices;
    const int32_t n = int32_t(points.size());
    if (n < 3)
        return indices;
    std::vector<int32_t> V(static_cast<size_t>(n));
    // V lists the points counter-clockwise whichever way the input winds, so Snip can test every
    // corner with one sign.
    const bool counterClockwise = SignedArea(points) > 0.0f;
    for (int32_t i = 0; i < n; ++i)
        V[size_t(i)] = counterClockwise ? i : n - 1 - i;

    int32_t nv = n;
    // Allows two rounds of the remaining corners without an ear, and starts afresh after each cut.
    // A complete run yields n - 2 triangles.
    int32_t attempts = 2 * nv;
    for (int32_t v = nv - 1; nv > 2;)
    {
        if (attempts-- <= 0)
            return indices;
        int32_t u = v;
        // Erasing an ear can leave v one past the shortened list, so each position is wrapped
        // before use. The first pass starts from the last corner: u = n - 1, v = 0, w = 1.
        if (u >= nv)
            u = 0;
        v = u + 1;
        if (v >= nv)
            v = 0;
        int32_t w = v + 1;
        if (w >= nv)
            w = 0;
        if (Snip(points, u, v, w, nv, V))
        {
            // u, w, v turns the counter-clockwise ear into a clockwise triangle.
            indices.push_back(V[size_t(u)]);
            indices.push_back(V[size_t(w)]);
            indices.push_back(V[size_t(v)]);
            V.erase(V.begin() + v);
            --nv;
            attempts = 2 * nv;
        }
    }
    return indices;
}

std::vector<int32_t> Triangulator::TriangulateFan(Outline& points)
{
    // Counted before the centre is appended, so n is also the centre's index. A square gives
    // (4,0,1), (4,1,2), (4,2,3), (4,3,0), the last one wrapping to vertex 0.
    const int32_t n = int32_t(points.size());
    MassProperties props;
    PolygonMass::FromPoints(points, props, 1.0f);
    points.push_back(props.center);
    std::vector<int32_t> indices;
    indices.reserve(size_t(3 * n));
    for (int32_t i = 1; i <= n; ++i)
    {
        indices.push_back(n);
        indices.push_back(i - 1);
        indices.push_back(i < n ? i : 0);
    }
    return indices;
}
