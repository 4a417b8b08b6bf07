#pragma once
// Base of the solver's shapes: point tests, ray casts, bounding boxes and mass
// properties, cloned into the world's block allocator when a fixture is created.
#include <cstdint>

#include "Modules/Physics2D/Solver/Collision/b2RayCast.h"
#include "Modules/Physics2D/Solver/Common/b2Math.h"

class b2BlockAllocator;

// Mass properties; I is the rotational inertia about the body origin.
struct b2MassData
{
    float mass = 0.0f;
    b2Vec2 center;
    float I = 0.0f;
    float area = 0.0f;
};

class b2Shape
{
public:
    // The numbers are stored and index the contact table (5 x 5).
    enum Type
    {
        e_circle = 0,
        e_edge = 1,
        e_polygon = 2,
        e_chain = 3,
        e_capsule = 4,
        e_typeCount = 5
    };

    virtual ~b2Shape() = default;

    // A copy of this shape in a block of its kind's size.
    virtual b2Shape* Clone(b2BlockAllocator* allocator) const = 0;
    virtual int32_t GetChildCount() const = 0;
    // p is a world point.
    virtual bool TestPoint(const b2Transform& xf, const b2Vec2& p) const = 0;
    virtual bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                         int32_t childIndex) const = 0;
    virtual void ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32_t childIndex, bool addSkin) const = 0;
    virtual void ComputeMass(b2MassData* massData, float density) const = 0;
    // How far the box reaches beyond the core geometry when the skin is added.
    virtual float GetSkinRadius() const = 0;

    Type GetType() const { return m_Type; }

    // Block size of a kind in the world's block allocator (0 for an unknown kind).
    static int32_t GetBlockSize(Type type);
    // Destroys a shape made by Clone and returns its block.
    static void Destroy(b2Shape* shape, b2BlockAllocator* allocator);

    Type m_Type = e_circle;
    // Circles and capsules: the whole rounding. Polygons and edges: the contact
    // offset plus any rounding (rounded once above b2_defaultContactOffset).
    float m_Radius = 0.0f;

protected:
    // Polygons, edges and chains: the radius is a skin up to the contact offset and
    // a rounding beyond it; the box reaches out by the skin or by the rounding.
    float GetSkinOrRounding() const;

    b2Shape() = default;
    b2Shape(const b2Shape&) = default;
    b2Shape& operator=(const b2Shape&) = default;
};
