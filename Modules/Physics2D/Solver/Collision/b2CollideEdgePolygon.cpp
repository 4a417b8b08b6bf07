// Manifold of an edge (with neighbours) against a polygon. The neighbours decide
// which side of the edge is solid and which polygon normals are admissible, so a
// polygon sliding along connected edges does not catch on their joints.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Collision/b2Collide.h"

namespace
{
// Works in the edge's own frame: the polygon is moved there, its centroid picks the solid side of
// the edge, and the axis of least penetration is sought among that side's normal and the polygon's
// face normals. The winning axis names the reference face; the other shape supplies a two-point
// incident segment, which is clipped to the ends of that face. Points within the summed radii
// become the manifold. ChooseSide must run first, because both separation functions read the
// normal it selects.
struct EPAxis
{
    enum Type
    {
        e_unknown,
        e_edgeA,
        e_edgeB
    };
    Type type;
    int32_t index;
    float separation;
};

// The polygon in the edge's frame.
struct TempPolygon
{
    b2Vec2 vertices[b2_maxPolygonVertices];
    b2Vec2 normals[b2_maxPolygonVertices];
    int32_t count;
};

// The face to clip against, in the edge's frame. Going from v1 to v2 the normal lies on the right,
// so sideNormal1 points outward past v1 and sideNormal2 past v2. Swapping the vertices but not the
// normal would invert the range that clipping keeps.
struct ReferenceFace
{
    int32_t i1, i2;
    b2Vec2 v1, v2;
    b2Vec2 normal;
    b2Vec2 sideNormal1;
    float sideOffset1;
    b2Vec2 sideNormal2;
    float sideOffset2;
};

// Which side of the edge collides, with the range of admissible normals.
struct EdgeSide
{
    bool front;
    b2Vec2 normal;
    // For the front, the lower limit guards the v1 end and the upper limit the v2 end; for the
    // back the two ends swap, as the perpendicular in ComputePolygonSeparation turns with the
    // normal.
    b2Vec2 lowerLimit;
    b2Vec2 upperLimit;
};
} // namespace

// Classifies the centroid by its signed distances to the lines of the edge and its neighbours.
// Normals are right-hand perpendiculars: with v1 (0,0) and v2 (2,0), n1 is (0,-1), so a centroid
// at (1,-1) gives offset1 = 1 and lies in front.
static EdgeSide ChooseSide(const b2EdgeShape* edge, const b2Vec2& centroid)
{
    const b2Vec2 v0 = edge->m_Vertex0, v1 = edge->m_Vertex1, v2 = edge->m_Vertex2, v3 = edge->m_Vertex3;
    const bool hasVertex0 = edge->m_HasVertex0, hasVertex3 = edge->m_HasVertex3;

    b2Vec2 edge1 = v2 - v1;
    edge1.Normalize();
    b2Vec2 n1(edge1.y, -edge1.x);
    float offset1 = b2Dot(n1, centroid - v1);

    // n0 and n2 are read just in the branches whose vertex flag is set, so an absent neighbour has
    // no influence on the limits.
    b2Vec2 n0, n2;
    float offset0 = 0.0f, offset2 = 0.0f;
    bool convex1 = false, convex2 = false;
    if (hasVertex0)
    {
        b2Vec2 edge0 = v1 - v0;
        edge0.Normalize();
        n0.Set(edge0.y, -edge0.x);
        // A left turn at v1 is convex as seen from the front: with v0 (-1,1), v1 (0,0) and edge1
        // along +x the cross product is about 0.71. A straight joint counts as convex here but not
        // at v2; the limits agree either way, since the neighbour's normal then equals n1.
        convex1 = b2Cross(edge0, edge1) >= 0.0f;
        offset0 = b2Dot(n0, centroid - v0);
    }
    if (hasVertex3)
    {
        b2Vec2 edge2 = v3 - v2;
        edge2.Normalize();
        n2.Set(edge2.y, -edge2.x);
        convex2 = b2Cross(edge1, edge2) > 0.0f;
        offset2 = b2Dot(n2, centroid - v2);
    }

    // Each case: the front test, then (lower, upper) for the front and for the back.
    EdgeSide side;
    b2Vec2 frontLower, frontUpper, backLower, backUpper;
    if (hasVertex0 && hasVertex3)
    {
        if (convex1 && convex2)
        {
            // A convex joint widens the front region, so being in front of either line is enough
            // (or); a concave joint narrows it, so both are required (and). The mixed cases below
            // combine these two rules.
            side.front = offset0 >= 0.0f || offset1 >= 0.0f || offset2 >= 0.0f;
            frontLower = n0, frontUpper = n2, backLower = -n1, backUpper = -n1;
        }
        else if (convex1)
        {
            side.front = offset0 >= 0.0f || (offset1 >= 0.0f && offset2 >= 0.0f);
            frontLower = n0, frontUpper = n1, backLower = -n2, backUpper = -n1;
        }
        else if (convex2)
        {
            side.front = offset2 >= 0.0f || (offset0 >= 0.0f && offset1 >= 0.0f);
            frontLower = n1, frontUpper = n2, backLower = -n1, backUpper = -n0;
        }
        else
        {
            side.front = offset0 >= 0.0f && offset1 >= 0.0f && offset2 >= 0.0f;
            frontLower = n1, frontUpper = n1, backLower = -n2, backUpper = -n0;
        }
    }
    else if (hasVertex0)
    {
        if (convex1)
        {
            side.front = offset0 >= 0.0f || offset1 >= 0.0f;
            // A limit opposite to the side's normal rejects nothing, because the dot product of
            // two unit vectors is at least -1. That is how an end without a neighbour stays open.
            frontLower = n0, frontUpper = -n1, backLower = n1, backUpper = -n1;
        }
        else
        {
            side.front = offset0 >= 0.0f && offset1 >= 0.0f;
            frontLower = n1, frontUpper = -n1, backLower = n1, backUpper = -n0;
        }
    }
    else if (hasVertex3)
    {
        if (convex2)
        {
            side.front = offset1 >= 0.0f || offset2 >= 0.0f;
            frontLower = -n1, frontUpper = n2, backLower = -n1, backUpper = n1;
        }
        else
        {
            side.front = offset1 >= 0.0f && offset2 >= 0.0f;
            frontLower = -n1, frontUpper = n1, backLower = -n2, backUpper = n1;
        }
    }
    else
    {
        side.front = offset1 >= 0.0f;
        frontLower = -n1, frontUpper = -n1, backLower = n1, backUpper = n1;
    }

    side.normal = side.front ? n1 : -n1;
    side.lowerLimit = side.front ? frontLower : backLower;
    side.upperLimit = side.front ? frontUpper : backUpper;
    return side;
}

static EPAxis ComputeEdgeSeparation(const TempPolygon& polygon, const EdgeSide& side, const b2Vec2& v1)
{
    EPAxis axis;
    axis.type = EPAxis::e_edgeA;
    axis.index = side.front ? 0 : 1;
    axis.separation = b2_maxFloat;
    for (int32_t i = 0; i < polygon.count; ++i)
    {
        float s = b2Dot(side.normal, polygon.vertices[i] - v1);
        if (s < axis.separation)
            axis.separation = s;
    }
    return axis;
}

// Measures how far the edge lies outside each polygon face, taking the nearer of its two ends. For
// a face at y = 1 with normal (0,1) and an edge at y = 1.5, n is (0,-1) and s is 0.5. If no normal
// is admitted the type stays e_unknown, and the caller keeps the edge axis.
static EPAxis ComputePolygonSeparation(const TempPolygon& polygon, const EdgeSide& side, const b2Vec2& v1,
                                       const b2Vec2& v2, float radius)
{
    EPAxis axis;
    axis.type = EPAxis::e_unknown;
    axis.index = -1;
    axis.separation = -b2_maxFloat;

    b2Vec2 perp(-side.normal.y, side.normal.x);
    for (int32_t i = 0; i < polygon.count; ++i)
    {
        b2Vec2 n = -polygon.normals[i];
        float s1 = b2Dot(n, polygon.vertices[i] - v1);
        float s2 = b2Dot(n, polygon.vertices[i] - v2);
        float s = b2Min(s1, s2);

        // Tested before the admissible range, because a separating axis rules out contact even
        // when its normal could not be used for a manifold.
        if (s > radius)
        {
            // No collision on this axis: that settles it.
            axis.type = EPAxis::e_edgeB;
            axis.index = i;
            axis.separation = s;
            return axis;
        }

        // Normals outside the neighbours' range would make the polygon catch on a joint.
        if (b2Dot(n, perp) >= 0.0f)
        {
            // Skips n when its cosine against the side's normal is below that of the limit by more
            // than the slop. If the limit is the side's normal itself, n needs a cosine of at
            // least 1 - b2_angularSlop.
            if (b2Dot(n - side.upperLimit, side.normal) < -b2_angularSlop)
                continue;
        }
        else
        {
            if (b2Dot(n - side.lowerLimit, side.normal) < -b2_angularSlop)
                continue;
        }

        if (s > axis.separation)
        {
            axis.type = EPAxis::e_edgeB;
            axis.index = i;
            axis.separation = s;
        }
    }
    return axis;
}

void b2CollideEdgeAndPolygon(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
                             const b2PolygonShape* polygonB, const b2Transform& xfB)
{
    // Cleared first so that the early returns below report no contact, even those taken after the
    // type has been written.
    manifold->pointCount = 0;
    if (polygonB->m_Count < 1)
        return;

    b2Transform xf = b2MulT(xfA, xfB);
    b2Vec2 centroidB = b2Mul(xf, polygonB->m_Centroid);
    const b2Vec2 v1 = edgeA->m_Vertex1, v2 = edgeA->m_Vertex2;

    EdgeSide side = ChooseSide(edgeA, centroidB);

    TempPolygon polygon;
    polygon.count = polygonB->m_Count;
    for (int32_t i = 0; i < polygon.count; ++i)
    {
        polygon.vertices[i] = b2Mul(xf, polygonB->m_Vertices[i]);
        polygon.normals[i] = b2Mul(xf.q, polygonB->m_Normals[i]);
    }

    const float radius = polygonB->m_Radius + edgeA->m_Radius;

    EPAxis edgeAxis = ComputeEdgeSeparation(polygon, side, v1);
    // If no vertex compared smaller, the separation is still b2_maxFloat and returns here; the
    // negated form also returns when the radius is NaN.
    if (!(edgeAxis.separation <= radius))
        return;

    EPAxis polygonAxis = ComputePolygonSeparation(polygon, side, v1, v2, radius);
    if (polygonAxis.type != EPAxis::e_unknown && polygonAxis.separation > radius)
        return;

    // Prefer the edge axis, which keeps the manifold stable while sliding.
    const float relativeTol = 0.98f;
    // With an edge separation of -0.1 the threshold is -0.098 + 0.001 = -0.097: a polygon axis at
    // -0.05 takes over, one at -0.099 does not.
    const float absoluteTol = 0.001f;
    EPAxis primaryAxis = edgeAxis;
    if (polygonAxis.type != EPAxis::e_unknown &&
        polygonAxis.separation > relativeTol * edgeAxis.separation + absoluteTol)
        primaryAxis = polygonAxis;

    b2ClipVertex ie[2];
    ReferenceFace rf;
    if (primaryAxis.type == EPAxis::e_edgeA)
    {
        manifold->type = b2Manifold::e_faceA;

        // The incident edge: the polygon edge most anti-parallel to the normal.
        int32_t bestIndex = 0;
        float bestValue = b2Dot(side.normal, polygon.normals[0]);
        for (int32_t i = 1; i < polygon.count; ++i)
        {
            float value = b2Dot(side.normal, polygon.normals[i]);
            if (value < bestValue)
            {
                bestValue = value;
                bestIndex = i;
            }
        }

        int32_t i1 = bestIndex;
        int32_t i2 = i1 + 1 < polygon.count ? i1 + 1 : 0;

        ie[0].v = polygon.vertices[i1];
        ie[0].id = b2MakeContactID(0, i1, b2ContactFeature::e_face, b2ContactFeature::e_vertex);

        ie[1].v = polygon.vertices[i2];
        ie[1].id = b2MakeContactID(0, i2, b2ContactFeature::e_face, b2ContactFeature::e_vertex);

        // The back side uses the opposite normal, so the vertices and their indices are swapped
        // with it to keep the normal on the right of v1 to v2.
        if (side.front)
        {
            rf.i1 = 0;
            rf.i2 = 1;
            rf.v1 = v1;
            rf.v2 = v2;
            rf.normal = side.normal;
        }
        else
        {
            rf.i1 = 1;
            rf.i2 = 0;
            rf.v1 = v2;
            rf.v2 = v1;
            rf.normal = side.normal;
        }
    }
    else
    {
        manifold->type = b2Manifold::e_faceB;

        ie[0].v = v1;
        ie[0].id = b2MakeContactID(0, primaryAxis.index, b2ContactFeature::e_vertex, b2ContactFeature::e_face);

        ie[1].v = v2;
        ie[1].id = b2MakeContactID(0, primaryAxis.index, b2ContactFeature::e_vertex, b2ContactFeature::e_face);

        rf.i1 = primaryAxis.index;
        rf.i2 = rf.i1 + 1 < polygon.count ? rf.i1 + 1 : 0;
        rf.v1 = polygon.vertices[rf.i1];
        rf.v2 = polygon.vertices[rf.i2];
        rf.normal = polygon.normals[rf.i1];
    }

    rf.sideNormal1.Set(rf.normal.y, -rf.normal.x);
    rf.sideNormal2 = -rf.sideNormal1;
    rf.sideOffset1 = b2Dot(rf.sideNormal1, rf.v1);
    rf.sideOffset2 = b2Dot(rf.sideNormal2, rf.v2);

    b2ClipVertex clipPoints1[2];
    b2ClipVertex clipPoints2[2];
    if (b2ClipSegmentToLine(clipPoints1, ie, rf.sideNormal1, rf.sideOffset1, rf.i1) < b2_maxManifoldPoints)
        return;
    if (b2ClipSegmentToLine(clipPoints2, clipPoints1, rf.sideNormal2, rf.sideOffset2, rf.i2) < b2_maxManifoldPoints)
        return;

    if (primaryAxis.type == EPAxis::e_edgeA)
    {
        manifold->localNormal = rf.normal;
        manifold->localPoint = rf.v1;
    }
    else
    {
        // Read from the shape instead of the transformed copy, because an e_faceB manifold keeps
        // its plane in B's local frame and its points in A's.
        manifold->localNormal = polygonB->m_Normals[rf.i1];
        manifold->localPoint = polygonB->m_Vertices[rf.i1];
    }

    int32_t pointCount = 0;
    for (int32_t i = 0; i < b2_maxManifoldPoints; ++i)
    {
        // Each clipped point is judged alone, so a tilted polygon can leave one contact: with a
        // radius of 0.02, separations of -0.01 and 0.3 keep just the first.
        float separation = b2Dot(rf.normal, clipPoints2[i].v - rf.v1);
        if (separation <= radius)
        {
            b2ManifoldPoint* cp = manifold->points + pointCount;
            if (primaryAxis.type == EPAxis::e_edgeA)
            {
                cp->localPoint = b2MulT(xf, clipPoints2[i].v);
                cp->id = clipPoints2[i].id;
            }
            else
            {
                cp->localPoint = clipPoints2[i].v;
                cp->id = b2FlipContactID(clipPoints2[i].id);
            }
            ++pointCount;
        }
    }
    manifold->pointCount = pointCount;
}
