// Capsule shape queries and mass.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CapsuleShape.h"

#include <new>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2SegmentQueries.h"
#include "Modules/Physics2D/Solver/Common/b2BlockAllocator.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

// Implements a solid shape made of all points within a radius of the segment between two local
// vertices. Point and ray queries hand over to the shared segment helpers: the point is brought
// into shape space, while for a ray the two vertices are moved into world space. Bounds and mass
// are worked out here from the same vertices and radius, so they follow any change to those fields
// at once.
b2CapsuleShape::b2CapsuleShape()
{
    m_Type = e_capsule;
    m_Radius = b2_defaultContactOffset;
}

b2Shape* b2CapsuleShape::Clone(b2BlockAllocator* allocator) const
{
    // The allocator hands out raw memory, so a shape is constructed in place first; the assignment
    // after it needs a live object to write to.
    void* memory = allocator->Allocate(sizeof(b2CapsuleShape));
    b2CapsuleShape* clone = new (memory) b2CapsuleShape;
    *clone = *this;
    return clone;
}

int32_t b2CapsuleShape::GetChildCount() const
{
    return 1;
}

float b2CapsuleShape::GetSkinRadius() const
{
    return m_Radius;
}

bool b2CapsuleShape::TestPoint(const b2Transform& transform, const b2Vec2& p) const
{
    b2Vec2 localPoint = b2MulT(transform, p);
    return b2TestPointCapsule(m_Vertex1, m_Vertex2, m_Radius, localPoint);
}

bool b2CapsuleShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                             int32_t) const
{
    if (!input.IsValid())
        return false;
    b2Vec2 a = b2Mul(transform, m_Vertex1);
    b2Vec2 b = b2Mul(transform, m_Vertex2);
    return b2RayCastCapsule(output, input, a, b, m_Radius);
}

void b2CapsuleShape::ComputeAABB(b2AABB* aabb, const b2Transform& transform, int32_t, bool) const
{
    b2Vec2 v1 = b2Mul(transform, m_Vertex1);
    b2Vec2 v2 = b2Mul(transform, m_Vertex2);
    b2Vec2 r(m_Radius, m_Radius);
    // Taking the minimum and maximum per axis makes the vertex order irrelevant. Vertices (0, 0)
    // and (2, 0) with radius 0.5 give (-0.5, -0.5) to (2.5, 0.5) under an identity transform.
    aabb->lowerBound = b2Min(v1, v2) - r;
    aabb->upperBound = b2Max(v1, v2) + r;
}

void b2CapsuleShape::ComputeMass(b2MassData* massData, float density) const
{
    const float radius = m_Radius;
    const float rr = radius * radius;
    const float length = b2Distance(m_Vertex1, m_Vertex2);
    const float ll = length * length;

    // Coincident vertices give length 0, which leaves just the circle terms.
    const float boxArea = 2.0f * radius * length;
    const float circleArea = b2_pi * rr;
    const float boxMass = density * boxArea;
    const float circleMass = density * circleArea;

    massData->mass = boxMass + circleMass;
    massData->center = 0.5f * (m_Vertex1 + m_Vertex2);
    massData->area = boxArea + circleArea;

    // The box is length x (2 * radius): (L^2 + 4 r^2) / 12. Each half-disc cap has its
    // centroid 4r / (3 pi) beyond the end centre, so moving the caps' inertia out to
    // the ends adds circleMass * (L^2 / 4 + L * 4r / (3 pi)) to their r^2 / 2 term.
    const float capOffset = 4.0f * radius / (3.0f * b2_pi);
    const float halfLength = 0.5f * length;
    const float boxInertia = boxMass * (ll + 4.0f * rr) / 12.0f;
    const float circleInertia = circleMass * (0.5f * rr + halfLength * halfLength + 2.0f * halfLength * capOffset);
    massData->I = boxInertia + circleInertia + massData->mass * b2Dot(massData->center, massData->center);
}
