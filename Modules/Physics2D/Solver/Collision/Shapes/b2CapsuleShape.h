#pragma once
// A segment swept by a radius: two end circles joined by a rectangle.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2Shape.h"

class b2CapsuleShape : public b2Shape
{
public:
    b2CapsuleShape();

    b2Shape* Clone(b2BlockAllocator* allocator) const override;
    int32_t GetChildCount() const override;
    bool TestPoint(const b2Transform& xf, const b2Vec2& p) const override;
    bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                 int32_t childIndex) const override;
    void ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32_t childIndex, bool addSkin) const override;
    void ComputeMass(b2MassData* massData, float density) const override;
    float GetSkinRadius() const override;

    // Centres of the two end circles.
    b2Vec2 m_Vertex1, m_Vertex2;
};
