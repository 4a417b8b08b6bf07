// Manifolds of polygon pairs by separating axes and reference-face clipping. The
// rounded variant clips without the radii and falls back to the nearest vertex
// pair, so rounded corners meeting diagonally still touch.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Collision/b2Collide.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The largest separation of poly2 along the normals of poly1, with its edge (first on ties).
static float FindMaxSeparation(int32_t* edgeIndex, const b2PolygonShape* poly1, const b2Transform& xf1,
                               const b2PolygonShape* poly2, const b2Transform& xf2)
{
    int32_t count1 = poly1->m_Count;
    int32_t count2 = poly2->m_Count;
    const b2Vec2* n1s = poly1->m_Normals;
    const b2Vec2* v1s = poly1->m_Vertices;
    const b2Vec2* v2s = poly2->m_Vertices;
    b2Transform xf = b2MulT(xf2, xf1);

#if defined(__SSE2__)
    // Each normal's smallest separation in a lane of its own, four normals at a time: a
    // lane takes the vertices in order with the comparison of the loop below (minps keeps
    // its second operand unless the first is smaller), so its value is the loop's.
    alignas(16) float nx[b2_maxPolygonVertices];
    alignas(16) float ny[b2_maxPolygonVertices];
    alignas(16) float px[b2_maxPolygonVertices];
    alignas(16) float py[b2_maxPolygonVertices];
    alignas(16) float smallest[b2_maxPolygonVertices];
    const int32_t padded = (count1 + 3) & ~3;
    for (int32_t i = 0; i < padded; ++i)
    {
        // Poly1's normal and vertex in poly2's frame; lanes past the last normal are not read.
        const b2Vec2 n = i < count1 ? b2Mul(xf.q, n1s[i]) : b2Vec2(0.0f, 0.0f);
        const b2Vec2 v1 = i < count1 ? b2Mul(xf, v1s[i]) : b2Vec2(0.0f, 0.0f);
        nx[i] = n.x;
        ny[i] = n.y;
        px[i] = v1.x;
        py[i] = v1.y;
    }
    for (int32_t i = 0; i < padded; i += 4)
    {
        const __m128 normalX = _mm_load_ps(nx + i);
        const __m128 normalY = _mm_load_ps(ny + i);
        const __m128 pointX = _mm_load_ps(px + i);
        const __m128 pointY = _mm_load_ps(py + i);
        __m128 si = _mm_set1_ps(b2_maxFloat);
        for (int32_t j = 0; j < count2; ++j)
        {
            // b2Dot(n, v2s[j] - v1)
            const __m128 dx = _mm_sub_ps(_mm_set1_ps(v2s[j].x), pointX);
            const __m128 dy = _mm_sub_ps(_mm_set1_ps(v2s[j].y), pointY);
            const __m128 sij = _mm_add_ps(_mm_mul_ps(normalX, dx), _mm_mul_ps(normalY, dy));
            si = _mm_min_ps(sij, si);
        }
        _mm_store_ps(smallest + i, si);
    }

    int32_t bestIndex = 0;
    float maxSeparation = -b2_maxFloat;
    for (int32_t i = 0; i < count1; ++i)
    {
        if (smallest[i] > maxSeparation)
        {
            maxSeparation = smallest[i];
            bestIndex = i;
        }
    }
#else
    int32_t bestIndex = 0;
    float maxSeparation = -b2_maxFloat;
    for (int32_t i = 0; i < count1; ++i)
    {
        // Poly1's normal and vertex in poly2's frame.
        b2Vec2 n = b2Mul(xf.q, n1s[i]);
        b2Vec2 v1 = b2Mul(xf, v1s[i]);

        float si = b2_maxFloat;
        for (int32_t j = 0; j < count2; ++j)
        {
            float sij = b2Dot(n, v2s[j] - v1);
            if (sij < si)
                si = sij;
        }

        if (si > maxSeparation)
        {
            maxSeparation = si;
            bestIndex = i;
        }
    }
#endif

    *edgeIndex = bestIndex;
    return maxSeparation;
}

// The edge of poly2 most anti-parallel to poly1's reference normal (the later one on ties), in world coordinates.
static void FindIncidentEdge(b2ClipVertex c[2], const b2PolygonShape* poly1, const b2Transform& xf1, int32_t edge1,
                             const b2PolygonShape* poly2, const b2Transform& xf2)
{
    const b2Vec2* normals1 = poly1->m_Normals;
    int32_t count2 = poly2->m_Count;
    const b2Vec2* vertices2 = poly2->m_Vertices;
    const b2Vec2* normals2 = poly2->m_Normals;

    b2Vec2 normal1 = b2MulT(xf2.q, b2Mul(xf1.q, normals1[edge1]));

    int32_t index = 0;
    float minDot = b2_maxFloat;
    for (int32_t i = 0; i < count2; ++i)
    {
        float dot = b2Dot(normal1, normals2[i]);
        if (dot <= minDot)
        {
            minDot = dot;
            index = i;
        }
    }

    int32_t i1 = index;
    int32_t i2 = i1 + 1 < count2 ? i1 + 1 : 0;

    c[0].v = b2Mul(xf2, vertices2[i1]);
    c[0].id = b2MakeContactID(edge1, i1, b2ContactFeature::e_face, b2ContactFeature::e_vertex);

    c[1].v = b2Mul(xf2, vertices2[i2]);
    c[1].id = b2MakeContactID(edge1, i2, b2ContactFeature::e_face, b2ContactFeature::e_vertex);
}

namespace
{
// The reference polygon chosen by the separating-axis test and its incident edge.
struct PolygonClipSetup
{
    float totalRadius;
    const b2PolygonShape* poly1;
    const b2PolygonShape* poly2;
    b2Transform xf1, xf2;
    int32_t edge1;
    bool flip;
    b2ClipVertex incidentEdge[2];

    // Reference edge, local and world.
    int32_t iv1, iv2;
    b2Vec2 localNormal, planePoint;
    b2Vec2 v11, v12; // world
    b2Vec2 tangent, normal;
};
} // namespace

// Steps shared by both polygon colliders; false when a separating axis exceeds the
// summed radii (or a polygon has no vertices).
static bool SetUpClip(PolygonClipSetup* s, b2Manifold* manifold, const b2PolygonShape* polyA, const b2Transform& xfA,
                      const b2PolygonShape* polyB, const b2Transform& xfB)
{
    manifold->pointCount = 0;
    if (polyA->m_Count < 1 || polyB->m_Count < 1)
        return false;

    const float totalRadius = polyA->m_Radius + polyB->m_Radius;
    s->totalRadius = totalRadius;
    int32_t edgeA = 0;
    float separationA = FindMaxSeparation(&edgeA, polyA, xfA, polyB, xfB);
    if (!(separationA <= totalRadius))
        return false;

    int32_t edgeB = 0;
    float separationB = FindMaxSeparation(&edgeB, polyB, xfB, polyA, xfA);
    if (!(separationB <= totalRadius))
        return false;

    // B is the reference only when clearly deeper, so the choice does not flicker.
    s->flip = separationB > separationA + b2_polygonClipTolerance;
    s->poly1 = s->flip ? polyB : polyA;
    s->poly2 = s->flip ? polyA : polyB;
    s->xf1 = s->flip ? xfB : xfA;
    s->xf2 = s->flip ? xfA : xfB;
    s->edge1 = s->flip ? edgeB : edgeA;
    manifold->type = s->flip ? b2Manifold::e_faceB : b2Manifold::e_faceA;

    FindIncidentEdge(s->incidentEdge, s->poly1, s->xf1, s->edge1, s->poly2, s->xf2);

    int32_t count1 = s->poly1->m_Count;
    const b2Vec2* vertices1 = s->poly1->m_Vertices;
    s->iv1 = s->edge1;
    s->iv2 = s->edge1 + 1 < count1 ? s->edge1 + 1 : 0;

    b2Vec2 v11 = vertices1[s->iv1];
    b2Vec2 v12 = vertices1[s->iv2];
    b2Vec2 localTangent = v12 - v11;
    localTangent.Normalize();

    s->localNormal = b2Cross(localTangent, 1.0f);
    s->planePoint = 0.5f * (v11 + v12);
    s->tangent = b2Mul(s->xf1.q, localTangent);
    s->normal = b2Cross(s->tangent, 1.0f);
    s->v11 = b2Mul(s->xf1, v11);
    s->v12 = b2Mul(s->xf1, v12);
    return true;
}

// Clips the incident edge to the reference edge's side lines and keeps the points
// within totalRadius; returns the number of points written to the manifold.
static int32_t ClipAndCollect(const PolygonClipSetup& s, b2Manifold* manifold, float sideOffset1, float sideOffset2,
                              int32_t* clippedCount)
{
    b2ClipVertex clipPoints1[2];
    b2ClipVertex clipPoints2[2];
    *clippedCount = b2ClipSegmentToLine(clipPoints1, s.incidentEdge, -s.tangent, sideOffset1, s.iv1);
    if (*clippedCount < 2)
        return 0;
    *clippedCount = b2ClipSegmentToLine(clipPoints2, clipPoints1, s.tangent, sideOffset2, s.iv2);
    if (*clippedCount < 2)
        return 0;

    manifold->localNormal = s.localNormal;
    manifold->localPoint = s.planePoint;

    float frontOffset = b2Dot(s.normal, s.v11);
    int32_t pointCount = 0;
    for (int32_t i = 0; i < b2_maxManifoldPoints; ++i)
    {
        float separation = b2Dot(s.normal, clipPoints2[i].v) - frontOffset;
        if (separation <= s.totalRadius)
        {
            b2ManifoldPoint* cp = manifold->points + pointCount;
            cp->localPoint = b2MulT(s.xf2, clipPoints2[i].v);
            cp->id = clipPoints2[i].id;
            if (s.flip)
                cp->id = b2FlipContactID(cp->id);
            ++pointCount;
        }
    }
    return pointCount;
}

void b2CollidePolygons(b2Manifold* manifold, const b2PolygonShape* polyA, const b2Transform& xfA,
                       const b2PolygonShape* polyB, const b2Transform& xfB)
{
    PolygonClipSetup s;
    if (!SetUpClip(&s, manifold, polyA, xfA, polyB, xfB))
        return;
    const float totalRadius = s.totalRadius;

    float sideOffset1 = -b2Dot(s.tangent, s.v11) + totalRadius;
    float sideOffset2 = b2Dot(s.tangent, s.v12) + totalRadius;
    int32_t clippedCount = 0;
    manifold->pointCount = ClipAndCollect(s, manifold, sideOffset1, sideOffset2, &clippedCount);
}

void b2CollideRoundedPolygons(b2Manifold* manifold, const b2PolygonShape* polyA, const b2Transform& xfA,
                              const b2PolygonShape* polyB, const b2Transform& xfB)
{
    PolygonClipSetup s;
    if (!SetUpClip(&s, manifold, polyA, xfA, polyB, xfB))
        return;
    const float totalRadius = s.totalRadius;

    // Side lines without the radii: rounded corners are handled by the vertex fallback below.
    float sideOffset1 = -b2Dot(s.tangent, s.v11);
    float sideOffset2 = b2Dot(s.tangent, s.v12);
    int32_t clippedCount = 0;
    int32_t pointCount = ClipAndCollect(s, manifold, sideOffset1, sideOffset2, &clippedCount);
    if (clippedCount == 2 && pointCount > 0)
    {
        manifold->pointCount = pointCount;
        return;
    }

    // No face overlap: the nearest pair of a reference vertex and an incident vertex.
    const b2Vec2 r1 = s.v11, r2 = s.v12;
    const b2Vec2 w1 = s.incidentEdge[0].v, w2 = s.incidentEdge[1].v;
    float d1 = b2Min(b2DistanceSquared(r1, w1), b2DistanceSquared(r1, w2));
    float d2 = b2Min(b2DistanceSquared(r2, w1), b2DistanceSquared(r2, w2));

    int32_t referenceIndex;
    b2Vec2 referenceVertex;
    float distanceSquared;
    if (d2 <= d1)
    {
        referenceIndex = s.iv2;
        referenceVertex = r2;
        distanceSquared = d2;
    }
    else
    {
        referenceIndex = s.iv1;
        referenceVertex = r1;
        distanceSquared = d1;
    }

    if (!(distanceSquared <= totalRadius * totalRadius))
        return;

    int32_t incidentIndex = b2DistanceSquared(referenceVertex, w1) < b2DistanceSquared(referenceVertex, w2)
                                ? s.incidentEdge[0].id.cf.indexB
                                : s.incidentEdge[1].id.cf.indexB;

    b2Vec2 referenceLocal = s.poly1->m_Vertices[referenceIndex];
    b2Vec2 incidentLocal = s.poly2->m_Vertices[incidentIndex];

    manifold->type = b2Manifold::e_circles;
    manifold->pointCount = 1;
    manifold->localNormal.SetZero();
    manifold->points[0].id.key = 0;
    if (s.flip)
    {
        manifold->localPoint = incidentLocal;
        manifold->points[0].localPoint = referenceLocal;
    }
    else
    {
        manifold->localPoint = referenceLocal;
        manifold->points[0].localPoint = incidentLocal;
    }
}
