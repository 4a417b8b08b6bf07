#pragma once
// A convex polygon of up to eight vertices in counter-clockwise order, with a
// radius that rounds it once it exceeds b2_defaultContactOffset.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2Shape.h"

class b2PolygonShape : public b2Shape
{
public:
    b2PolygonShape();

    // Builds the convex hull of the first eight points. Fewer than three distinct
    // points give the 1 x 1 box (returns true, as that is the defined result);
    // non-finite or collinear points are refused: logged, shape unchanged, false.
    bool Set(const b2Vec2* points, int32_t count);
    void SetAsBox(float hx, float hy);
    void SetAsBox(float hx, float hy, const b2Vec2& center, float angle);
    // A two-vertex polygon standing for a capsule or an edge in collision.
    void SetAsSegment(const b2Vec2& a, const b2Vec2& b);

    b2Shape* Clone(b2BlockAllocator* allocator) const override;
    int32_t GetChildCount() const override;
    bool TestPoint(const b2Transform& xf, const b2Vec2& p) const override;
    bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                 int32_t childIndex) const override;
    void ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32_t childIndex, bool addSkin) const override;
    void ComputeMass(b2MassData* massData, float density) const override;
    float GetSkinRadius() const override;

    b2Vec2 m_Centroid;
    b2Vec2 m_Vertices[b2_maxPolygonVertices];
    b2Vec2 m_Normals[b2_maxPolygonVertices];
    int32_t m_Count = 0;
};
