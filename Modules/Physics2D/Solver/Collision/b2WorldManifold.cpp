// World form of a manifold: normal from A to B and points midway between the surfaces.
#include "Modules/Physics2D/Solver/Collision/b2Manifold.h"

// Face manifolds: each clip point (on the incident shape) is projected onto the
// reference face's surface and onto its own; the point is their midpoint and the
// separation their distance along the reference normal.
static void FacePoints(const b2Manifold* manifold, int32_t pointCount, const b2Vec2& normal, const b2Vec2& planePoint,
                       const b2Transform& xfIncident, float referenceRadius, float incidentRadius, b2Vec2* points,
                       float* separations)
{
    for (int32_t i = 0; i < pointCount; ++i)
    {
        b2Vec2 clipPoint = b2Mul(xfIncident, manifold->points[i].localPoint);
        b2Vec2 cReference = clipPoint + (referenceRadius - b2Dot(clipPoint - planePoint, normal)) * normal;
        b2Vec2 cIncident = clipPoint - incidentRadius * normal;
        points[i] = 0.5f * (cReference + cIncident);
        separations[i] = b2Dot(cIncident - cReference, normal);
    }
}

void b2WorldManifold::Initialize(const b2Manifold* manifold, const b2Transform& xfA, float radiusA,
                                 const b2Transform& xfB, float radiusB)
{
    if (manifold->pointCount == 0)
        return;
    int32_t pointCount = b2Min(manifold->pointCount, b2_maxManifoldPoints);

    switch (manifold->type)
    {
    case b2Manifold::e_circles:
    {
        normal.Set(1.0f, 0.0f);
        b2Vec2 pointA = b2Mul(xfA, manifold->localPoint);
        b2Vec2 pointB = b2Mul(xfB, manifold->points[0].localPoint);
        if (b2DistanceSquared(pointA, pointB) > b2_epsilonSquared)
        {
            normal = pointB - pointA;
            normal.Normalize();
        }

        b2Vec2 cA = pointA + radiusA * normal;
        b2Vec2 cB = pointB - radiusB * normal;
        points[0] = 0.5f * (cA + cB);
        separations[0] = b2Dot(cB - cA, normal);
    }
    break;

    case b2Manifold::e_faceA:
        normal = b2Mul(xfA.q, manifold->localNormal);
        FacePoints(manifold, pointCount, normal, b2Mul(xfA, manifold->localPoint), xfB, radiusA, radiusB, points,
                   separations);
        break;

    case b2Manifold::e_faceB:
        normal = b2Mul(xfB.q, manifold->localNormal);
        FacePoints(manifold, pointCount, normal, b2Mul(xfB, manifold->localPoint), xfA, radiusB, radiusA, points,
                   separations);
        // Keep the normal pointing from A to B.
        normal = -normal;
        break;
    }
}
