// Edge shape queries; edges are massless.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"

#include <new>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2SegmentQueries.h"
#include "Modules/Physics2D/Solver/Common/b2BlockAllocator.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

// Implements a single massless segment that can be rounded by a radius larger than the default
// contact offset. Ray casts choose by that radius: a rounded edge is treated as a capsule in world
// space, while a plain one gets an exact crossing test in shape space. Neighbour vertices are
// stored and copied with the edge, but the queries here do not read them.
b2EdgeShape::b2EdgeShape()
{
    m_Type = e_edge;
    m_Radius = b2_defaultContactOffset;
}

void b2EdgeShape::Set(const b2Vec2& v1, const b2Vec2& v2)
{
    m_Vertex1 = v1;
    m_Vertex2 = v2;
    // A new segment drops its old neighbours, so they must be assigned and flagged after this
    // call.
    m_HasVertex0 = false;
    m_HasVertex3 = false;
}

b2Shape* b2EdgeShape::Clone(b2BlockAllocator* allocator) const
{
    void* memory = allocator->Allocate(sizeof(b2EdgeShape));
    b2EdgeShape* clone = new (memory) b2EdgeShape;
    *clone = *this;
    return clone;
}

int32_t b2EdgeShape::GetChildCount() const
{
    return 1;
}

float b2EdgeShape::GetSkinRadius() const
{
    return GetSkinOrRounding();
}

bool b2EdgeShape::TestPoint(const b2Transform& transform, const b2Vec2& p) const
{
    b2Vec2 localPoint = b2MulT(transform, p);
    return b2TestPointCapsule(m_Vertex1, m_Vertex2, m_Radius, localPoint);
}

bool b2EdgeShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                          int32_t) const
{
    if (!input.IsValid())
        return false;

    // Just the part of the radius beyond the default contact offset is solid to a ray; the offset
    // itself is taken off again.
    if (m_Radius > b2_defaultContactOffset)
    {
        b2Vec2 a = b2Mul(transform, m_Vertex1);
        b2Vec2 b = b2Mul(transform, m_Vertex2);
        return b2RayCastCapsule(output, input, a, b, m_Radius - b2_defaultContactOffset);
    }

    // Two-sided crossing test in shape coordinates.
    b2Vec2 p1 = b2MulT(transform, input.p1);
    b2Vec2 p2 = b2MulT(transform, input.p2);
    const b2Vec2& a = m_Vertex1;
    const b2Vec2& b = m_Vertex2;

    // Equal strict signs mean both ends lie on one side of the ray's line. A zero, where the line
    // passes through an end, goes on to the full test.
    float sideB = b2Cross(p1 - b, p2 - b);
    float sideA = b2Cross(p1 - a, p2 - a);
    if ((sideA > 0.0f && sideB > 0.0f) || (sideA < 0.0f && sideB < 0.0f))
        return false;

    b2Vec2 d = p2 - p1;
    b2Vec2 e = b - a;
    float denominator = b2Cross(d, e);
    // Zero means the ray and the edge are parallel or one has no length, and the division below
    // would fail.
    if (denominator == 0.0f)
        return false;

    // The crossing must lie strictly between p1 and p2, and not beyond the maximum fraction.
    float t = b2Cross(a - p1, e) / denominator;
    // Written as a negation so that a NaN is refused too. A ray from (0, 1) to (0, -1) against the
    // edge (-1, 0) to (1, 0) has denominator 4 and t = 2 / 4 = 0.5.
    if (!(t > 0.0f && t < 1.0f) || t > input.maxFraction)
        return false;

    b2Vec2 normal(e.y, -e.x);
    normal.Normalize();
    // The normal is turned to face the ray's start, which makes both sides solid. In the same
    // example (0, -1) becomes (0, 1).
    if (b2Dot(normal, a - p1) > 0.0f)
        normal = -normal;

    output->fraction = t;
    // The fraction is the same in both spaces, but the normal has to be rotated back to world
    // space.
    output->normal = b2Mul(transform.q, normal);
    return true;
}

void b2EdgeShape::ComputeAABB(b2AABB* aabb, const b2Transform& transform, int32_t, bool addSkin) const
{
    b2Vec2 v1 = b2Mul(transform, m_Vertex1);
    b2Vec2 v2 = b2Mul(transform, m_Vertex2);
    float radius = addSkin ? GetSkinRadius() : 0.0f;
    b2Vec2 r(radius, radius);
    aabb->lowerBound = b2Min(v1, v2) - r;
    aabb->upperBound = b2Max(v1, v2) + r;
}

void b2EdgeShape::ComputeMass(b2MassData* massData, float) const
{
    massData->mass = 0.0f;
    massData->center = 0.5f * (m_Vertex1 + m_Vertex2);
    massData->I = 0.0f;
    massData->area = 0.0f;
}
