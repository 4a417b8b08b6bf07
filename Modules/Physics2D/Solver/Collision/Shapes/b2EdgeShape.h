#pragma once
// A line segment with optional neighbour vertices that keep polygons from
// catching on the joints of connected edges. Edges have no mass.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2Shape.h"

class b2EdgeShape : public b2Shape
{
public:
    b2EdgeShape();

    void Set(const b2Vec2& v1, const b2Vec2& v2);

    b2Shape* Clone(b2BlockAllocator* allocator) const override;
    int32_t GetChildCount() const override;
    bool TestPoint(const b2Transform& xf, const b2Vec2& p) const override;
    bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                 int32_t childIndex) const override;
    void ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32_t childIndex, bool addSkin) const override;
    void ComputeMass(b2MassData* massData, float density) const override;
    float GetSkinRadius() const override;

    // The segment.
    b2Vec2 m_Vertex1, m_Vertex2;
    // Neighbours, used only when flagged.
    b2Vec2 m_Vertex0, m_Vertex3;
    bool m_HasVertex0 = false, m_HasVertex3 = false;
};
