// Circle shape queries and mass.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"

#include <new>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2SegmentQueries.h"
#include "Modules/Physics2D/Solver/Common/b2BlockAllocator.h"

// Implements a solid circle with a local centre and a radius, whose queries move the centre into
// world space and work there. It starts with radius 0, so the owner must set the radius and centre
// before the shape covers any area.
b2CircleShape::b2CircleShape()
{
    m_Type = e_circle;
    m_Radius = 0.0f;
}

b2Shape* b2CircleShape::Clone(b2BlockAllocator* allocator) const
{
    // Raw allocator memory needs a constructed object before it can be assigned to.
    void* memory = allocator->Allocate(sizeof(b2CircleShape));
    b2CircleShape* clone = new (memory) b2CircleShape;
    *clone = *this;
    return clone;
}

int32_t b2CircleShape::GetChildCount() const
{
    return 1;
}

float b2CircleShape::GetSkinRadius() const
{
    return m_Radius;
}

bool b2CircleShape::TestPoint(const b2Transform& transform, const b2Vec2& p) const
{
    b2Vec2 center = b2Mul(transform, m_P);
    b2Vec2 d = p - center;
    // Comparing squares avoids a square root; a point exactly on the rim counts as inside.
    return b2Dot(d, d) <= m_Radius * m_Radius;
}

bool b2CircleShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                            int32_t) const
{
    if (!input.IsValid())
        return false;
    return b2RayCastCircle(output, input, b2Mul(transform, m_P), m_Radius);
}

void b2CircleShape::ComputeAABB(b2AABB* aabb, const b2Transform& transform, int32_t, bool) const
{
    b2Vec2 p = b2Mul(transform, m_P);
    aabb->lowerBound.Set(p.x - m_Radius, p.y - m_Radius);
    aabb->upperBound.Set(p.x + m_Radius, p.y + m_Radius);
}

void b2CircleShape::ComputeMass(b2MassData* massData, float density) const
{
    float area = b2_pi * m_Radius * m_Radius;
    massData->mass = density * area;
    massData->center = m_P;
    massData->I = massData->mass * (0.5f * m_Radius * m_Radius + b2Dot(m_P, m_P));
    massData->area = area;
}
