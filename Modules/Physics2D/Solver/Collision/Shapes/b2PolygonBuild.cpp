// Building polygons: convex hull of a point set, boxes and two-vertex segments.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"

#include "Runtime/Core/Log/LogMessage.h"

// Area-weighted centroid of a counter-clockwise polygon; false when the area is
// too small to divide by (collinear or coincident vertices).
static bool ComputeCentroid(const b2Vec2* vs, int32_t count, b2Vec2* centroid)
{
    // The mean of the vertices serves as the apex of a triangle fan. Working near the polygon
    // rather than from the origin loses less precision when the polygon lies far away. The count
    // must not be 0.
    b2Vec2 s(0.0f, 0.0f);
    for (int32_t i = 0; i < count; ++i)
        s += vs[i];
    s *= 1.0f / static_cast<float>(count);

    const float inv3 = 0.33333334f;
    b2Vec2 c(0.0f, 0.0f);
    float area = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        b2Vec2 p2 = vs[i];
        b2Vec2 p3 = i + 1 < count ? vs[i + 1] : vs[0];
        float triangleArea = 0.5f * b2Cross(p2 - s, p3 - s);
        area += triangleArea;
        // A triangle's centroid is the mean of its corners, weighted here by its signed area.
        c += triangleArea * inv3 * (s + p2 + p3);
    }

    area = b2Abs(area);
    // The negated test also refuses a NaN area.
    if (!(area > b2_epsilon))
        return false;
    *centroid = (1.0f / area) * c;
    return centroid->IsValid();
}

static void ComputeNormals(const b2Vec2* vs, int32_t count, b2Vec2* normals)
{
    for (int32_t i = 0; i < count; ++i)
    {
        b2Vec2 edge = vs[i + 1 < count ? i + 1 : 0] - vs[i];
        // Crossing with 1 turns the edge a quarter turn clockwise, which points outward for
        // counter-clockwise vertices: edge (2, 0) gives (0, -2), then (0, -1) once normalized.
        normals[i] = b2Cross(edge, 1.0f);
        normals[i].Normalize();
    }
}

// Gift wrapping from the rightmost point (lowest on ties); returns the hull size,
// 0 when the walk does not close (only possible for degenerate input).
static int32_t ComputeHull(const b2Vec2* ps, int32_t n, int32_t* hull)
{
    // An extreme point is sure to be on the hull, and the tie rule picks a corner rather than a
    // point in the middle of a vertical side.
    int32_t i0 = 0;
    float x0 = ps[0].x;
    for (int32_t i = 1; i < n; ++i)
    {
        float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y))
        {
            i0 = i;
            x0 = x;
        }
    }

    int32_t m = 0;
    int32_t ih = i0;
    for (;;)
    {
        // Stops a walk that never returns to its start before it writes past the hull array.
        if (m == n)
            return 0;
        hull[m] = ih;

        // The first candidate may be any point except the current one, so at least two points are
        // needed.
        int32_t ie = ih == 0 ? 1 : 0;
        for (int32_t j = 1; j < n; ++j)
        {
            if (ie == j)
                continue;
            b2Vec2 r = ps[ie] - ps[hull[m]];
            b2Vec2 v = ps[j] - ps[hull[m]];
            // A negative value puts point j to the right of the line to the candidate, so j
            // replaces it and the walk runs counter-clockwise. From (1, 0) with candidate (0, 0),
            // the point (1, 1) gives -1 and is taken.
            float c = b2Cross(r, v);
            if (c < 0.0f)
                ie = j;
            // Collinear points: keep the farthest.
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared())
                ie = j;
        }

        ++m;
        ih = ie;
        if (ie == i0)
            break;
    }
    return m;
}

bool b2PolygonShape::Set(const b2Vec2* vertices, int32_t count)
{
    // Too few points give a box with half extents of 1 and still return true, so success does not
    // mean the input was used.
    if (count < 3 || vertices == nullptr)
    {
        SetAsBox(1.0f, 1.0f);
        return true;
    }

    // Points past the limit are ignored, which also bounds the fixed arrays below.
    int32_t n = b2Min(count, b2_maxPolygonVertices);
    for (int32_t i = 0; i < n; ++i)
    {
        if (!vertices[i].IsValid())
        {
            WarningString("b2PolygonShape::Set: non-finite point refused");
            return false;
        }
    }

    b2Vec2 ps[b2_maxPolygonVertices];
    int32_t tempCount = 0;
    // The first point of each near-coincident group is kept. Finiteness had to be checked before
    // this, as a NaN distance would count as unique.
    for (int32_t i = 0; i < n; ++i)
    {
        b2Vec2 v = vertices[i];
        bool unique = true;
        for (int32_t j = 0; j < tempCount; ++j)
        {
            if (b2DistanceSquared(v, ps[j]) < b2_weldDistanceSquared)
            {
                unique = false;
                break;
            }
        }
        if (unique)
            ps[tempCount++] = v;
    }

    // Welding can leave too few points even when enough were passed in, and the same box stands
    // in.
    if (tempCount < 3)
    {
        SetAsBox(1.0f, 1.0f);
        return true;
    }

    int32_t hull[b2_maxPolygonVertices];
    int32_t m = ComputeHull(ps, tempCount, hull);

    b2Vec2 hullVertices[b2_maxPolygonVertices];
    for (int32_t i = 0; i < m; ++i)
        hullVertices[i] = ps[hull[i]];

    b2Vec2 centroid;
    // A hull size of 0 from an unclosed walk is caught here as well. No member has been written
    // yet, so a refusal keeps the previous polygon.
    if (m < 3 || !ComputeCentroid(hullVertices, m, &centroid))
    {
        WarningString("b2PolygonShape::Set: collinear points refused (no area)");
        return false;
    }

    m_Count = m;
    for (int32_t i = 0; i < m; ++i)
        m_Vertices[i] = hullVertices[i];
    ComputeNormals(m_Vertices, m_Count, m_Normals);
    m_Centroid = centroid;
    return true;
}

void b2PolygonShape::SetAsBox(float hx, float hy)
{
    SetAsBox(hx, hy, b2Vec2(0.0f, 0.0f), 0.0f);
}

void b2PolygonShape::SetAsBox(float hx, float hy, const b2Vec2& center, float angle)
{
    if (!b2IsValid(hx) || !b2IsValid(hy) || !center.IsValid() || !b2IsValid(angle))
    {
        WarningString("b2PolygonShape::SetAsBox: non-finite box refused");
        return;
    }

    m_Count = 4;
    // Corners run counter-clockwise from the lower left, and normal i belongs to the edge from
    // vertex i to the next one.
    m_Vertices[0].Set(-hx, -hy);
    m_Vertices[1].Set(hx, -hy);
    m_Vertices[2].Set(hx, hy);
    m_Vertices[3].Set(-hx, hy);
    m_Normals[0].Set(0.0f, -1.0f);
    m_Normals[1].Set(1.0f, 0.0f);
    m_Normals[2].Set(0.0f, 1.0f);
    m_Normals[3].Set(-1.0f, 0.0f);
    m_Centroid = center;

    b2Transform xf;
    xf.p = center;
    xf.q.Set(angle);
    for (int32_t i = 0; i < m_Count; ++i)
    {
        m_Vertices[i] = b2Mul(xf, m_Vertices[i]);
        // Normals are directions, so they take the rotation without the translation.
        m_Normals[i] = b2Mul(xf.q, m_Normals[i]);
    }
}

void b2PolygonShape::SetAsSegment(const b2Vec2& a, const b2Vec2& b)
{
    // Two vertices make a polygon with no area whose two edges run there and back, hence the
    // opposite normals. From (0, 0) to (2, 0) they are (0, -1) and (0, 1).
    m_Count = 2;
    m_Vertices[0] = a;
    m_Vertices[1] = b;
    m_Centroid = 0.5f * (a + b);
    m_Normals[0] = b2Cross(b - a, 1.0f);
    m_Normals[0].Normalize();
    m_Normals[1] = -m_Normals[0];
}
