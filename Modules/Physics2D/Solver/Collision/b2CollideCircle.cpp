// Manifolds of circles against circles and against polygons (capsules included,
// as two-vertex polygons).
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Collision/b2Collide.h"

// Builds one-point manifolds for a circle against another circle or a polygon. Both functions set
// pointCount to 0 first and fill in the rest only once contact is certain, so an early return
// means no contact. Points are stored in the frame of the shape they belong to, and the overlap
// tests are written so that NaN input ends without a contact. The polygon case picks the face
// farthest below the circle's centre, then decides whether that face or one of its corners is
// nearest.
void b2CollideCircles(b2Manifold* manifold, const b2CircleShape* circleA, const b2Transform& xfA,
                      const b2CircleShape* circleB, const b2Transform& xfB)
{
    manifold->pointCount = 0;

    b2Vec2 pA = b2Mul(xfA, circleA->m_P);
    b2Vec2 pB = b2Mul(xfB, circleB->m_P);

    b2Vec2 d = pB - pA;
    float distSqr = b2Dot(d, d);
    float radius = circleA->m_Radius + circleB->m_Radius;
    if (!(distSqr <= radius * radius))
        return;

    manifold->type = b2Manifold::e_circles;
    manifold->localPoint = circleA->m_P;
    manifold->localNormal.SetZero();
    manifold->pointCount = 1;

    manifold->points[0].localPoint = circleB->m_P;
    manifold->points[0].id.key = 0;
}

void b2CollidePolygonAndCircle(b2Manifold* manifold, const b2PolygonShape* polygonA, const b2Transform& xfA,
                               const b2CircleShape* circleB, const b2Transform& xfB)
{
    manifold->pointCount = 0;
    if (polygonA->m_Count < 1)
        return;

    // The circle's centre in the polygon's frame.
    b2Vec2 c = b2Mul(xfB, circleB->m_P);
    b2Vec2 cLocal = b2MulT(xfA, c);

    int32_t normalIndex = 0;
    float separation = -b2_maxFloat;
    float radius = polygonA->m_Radius + circleB->m_Radius;
    int32_t vertexCount = polygonA->m_Count;
    const b2Vec2* vertices = polygonA->m_Vertices;
    const b2Vec2* normals = polygonA->m_Normals;

    for (int32_t i = 0; i < vertexCount; ++i)
    {
        // Signed distance of the centre from the line of face i, positive outside. One face
        // farther away than the radii reach is enough to prove the shapes apart.
        float s = b2Dot(normals[i], cLocal - vertices[i]);
        if (s > radius)
            return;
        if (s > separation)
        {
            separation = s;
            normalIndex = i;
        }
    }
    // Non-finite input: no separation was ever compared true.
    if (!(separation > -b2_maxFloat))
        return;

    int32_t vertIndex1 = normalIndex;
    // The last face wraps round to vertex 0. For a two-vertex polygon, face 1 runs from vertex 1
    // back to vertex 0.
    int32_t vertIndex2 = vertIndex1 + 1 < vertexCount ? vertIndex1 + 1 : 0;
    b2Vec2 v1 = vertices[vertIndex1];
    b2Vec2 v2 = vertices[vertIndex2];

    // Also catches a centre lying on the outline. At a corner, cLocal - v1 would be zero and give
    // no direction, so the face normal is used.
    if (separation < b2_epsilon)
    {
        // The centre is inside the polygon.
        manifold->pointCount = 1;
        manifold->type = b2Manifold::e_faceA;
        manifold->localNormal = normals[normalIndex];
        manifold->localPoint = 0.5f * (v1 + v2);
        manifold->points[0].localPoint = circleB->m_P;
        manifold->points[0].id.key = 0;
        return;
    }

    // These tell where the centre projects along the face: u1 <= 0 is before v1, u2 <= 0 is beyond
    // v2.
    float u1 = b2Dot(cLocal - v1, v2 - v1);
    float u2 = b2Dot(cLocal - v2, v1 - v2);
    if (u1 <= 0.0f)
    {
        // The face test above is not enough near a corner. For a box of half size 1 and a centre
        // at (1.3, 1.4), the largest face separation is 0.4 but the corner is 0.5 away, so a
        // radius sum of 0.45 passes the loop and is turned down here.
        if (b2DistanceSquared(cLocal, v1) > radius * radius)
            return;
        manifold->localNormal = cLocal - v1;
        manifold->localNormal.Normalize();
        manifold->localPoint = v1;
    }
    else if (u2 <= 0.0f)
    {
        if (b2DistanceSquared(cLocal, v2) > radius * radius)
            return;
        manifold->localNormal = cLocal - v2;
        manifold->localNormal.Normalize();
        manifold->localPoint = v2;
    }
    else
    {
        b2Vec2 faceCenter = 0.5f * (v1 + v2);
        float s = b2Dot(cLocal - faceCenter, normals[vertIndex1]);
        if (s > radius)
            return;
        manifold->localNormal = normals[vertIndex1];
        manifold->localPoint = faceCenter;
    }

    manifold->pointCount = 1;
    // Corner contacts use the face type as well, with the direction from corner to centre as their
    // normal.
    manifold->type = b2Manifold::e_faceA;
    manifold->points[0].localPoint = circleB->m_P;
    manifold->points[0].id.key = 0;
}
