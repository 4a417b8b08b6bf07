#pragma once
// A chain of connected edges (open or closed). Each link is one child, seen as an
// edge with its neighbours so that shapes slide smoothly across the joints.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2Shape.h"

class b2EdgeShape;

class b2ChainShape : public b2Shape
{
public:
    b2ChainShape();
    ~b2ChainShape() override;
    b2ChainShape(const b2ChainShape&) = delete;
    b2ChainShape& operator=(const b2ChainShape&) = delete;

    // A closed loop of at least three vertices (the first is repeated at the end).
    // Refused (logged, false, shape unchanged) for non-finite or welded neighbours.
    bool CreateLoop(const b2Vec2* vertices, int32_t count);
    // An open chain of at least two vertices; refused as for CreateLoop.
    bool CreateChain(const b2Vec2* vertices, int32_t count);
    void SetPrevVertex(const b2Vec2& prevVertex);
    void SetNextVertex(const b2Vec2& nextVertex);
    // Frees the vertices.
    void Clear();

    // Link index as an edge with its neighbours (index in [0, child count)).
    void GetChildEdge(b2EdgeShape* edge, int32_t index) const;

    b2Shape* Clone(b2BlockAllocator* allocator) const override;
    int32_t GetChildCount() const override;
    bool TestPoint(const b2Transform& xf, const b2Vec2& p) const override;
    bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                 int32_t childIndex) const override;
    void ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32_t childIndex, bool addSkin) const override;
    void ComputeMass(b2MassData* massData, float density) const override;
    float GetSkinRadius() const override;

    // Owned (b2Alloc); a loop repeats its first vertex at the end.
    b2Vec2* m_Vertices = nullptr;
    int32_t m_Count = 0;
    b2Vec2 m_PrevVertex, m_NextVertex;
    bool m_HasPrevVertex = false, m_HasNextVertex = false;
};
