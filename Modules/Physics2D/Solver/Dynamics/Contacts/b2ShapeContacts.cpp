// Manifold evaluation of each contact class, and their block-allocated life cycle.
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ShapeContacts.h"

#include <new>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CapsuleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2ChainShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Collision/b2Collide.h"
#include "Modules/Physics2D/Solver/Common/b2BlockAllocator.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

// Builds a contact in place in a block of raw bytes from the allocator. The size asked for here
// must be the one DestroyContact hands back, since the block is returned by size; that is why both
// are templates on the same class.
template <typename T>
static b2Contact* CreateContact(b2Fixture* fixtureA, int32_t indexA, b2Fixture* fixtureB, int32_t indexB,
                                b2BlockAllocator* allocator)
{
    void* memory = allocator->Allocate(sizeof(T));
    return new (memory) T(fixtureA, indexA, fixtureB, indexB);
}

// T must be the class the contact was created as. The cast isn't checked, and sizeof(T) decides
// how many bytes go back, so a mismatched pair of Create and Destroy would return the block under
// the wrong size.
template <typename T> static void DestroyContact(b2Contact* contact, b2BlockAllocator* allocator)
{
    // The destructor has to run before Free, for afterwards the bytes belong to the allocator
    // again.
    static_cast<T*>(contact)->~T();
    // The base pointer can stand for the start of the block because the contact classes derive
    // from b2Contact alone; a second base class could put b2Contact at another offset.
    allocator->Free(contact, sizeof(T));
}

// Wraps the two templates in static members whose signatures don't mention the class, so the
// Create functions share one function type, as do the Destroy functions, and callers can hold them
// as plain function pointers.
#define B2_DEFINE_SHAPE_CONTACT_LIFETIME(Name)                                                                         \
    b2Contact* Name::Create(b2Fixture* fixtureA, int32_t indexA, b2Fixture* fixtureB, int32_t indexB,                  \
                            b2BlockAllocator* allocator)                                                               \
    {                                                                                                                  \
        return CreateContact<Name>(fixtureA, indexA, fixtureB, indexB, allocator);                                     \
    }                                                                                                                  \
    void Name::Destroy(b2Contact* contact, b2BlockAllocator* allocator)                                                \
    {                                                                                                                  \
        DestroyContact<Name>(contact, allocator);                                                                      \
    }

// The same twelve names as in the header's list. A class added there needs a line here too, or its
// Create and Destroy have no definition to link with, and an Evaluate below as well.
B2_DEFINE_SHAPE_CONTACT_LIFETIME(b2CircleContact)
B2_DEFINE_SHAPE_CONTACT_LIFETIME(b2PolygonAndCircleContact)
B2_DEFINE_SHAPE_CONTACT_LIFETIME(b2EdgeAndCircleContact)
B2_DEFINE_SHAPE_CONTACT_LIFETIME(b2EdgeAndPolygonContact)
B2_DEFINE_SHAPE_CONTACT_LIFETIME(b2PolygonContact)
B2_DEFINE_SHAPE_CONTACT_LIFETIME(b2ChainAndCircleContact)
B2_DEFINE_SHAPE_CONTACT_LIFETIME(b2ChainAndPolygonContact)
B2_DEFINE_SHAPE_CONTACT_LIFETIME(b2CapsuleAndCircleContact)
B2_DEFINE_SHAPE_CONTACT_LIFETIME(b2PolygonAndCapsuleContact)
B2_DEFINE_SHAPE_CONTACT_LIFETIME(b2EdgeAndCapsuleContact)
B2_DEFINE_SHAPE_CONTACT_LIFETIME(b2ChainAndCapsuleContact)
B2_DEFINE_SHAPE_CONTACT_LIFETIME(b2CapsuleContact)

#undef B2_DEFINE_SHAPE_CONTACT_LIFETIME

// A two-vertex polygon standing for a segment with a radius.
static void MakeSegmentPolygon(b2PolygonShape* polygon, const b2Vec2& a, const b2Vec2& b, float radius)
{
    // The radius is written after the segment is set, so the caller's value stands whatever
    // SetAsSegment leaves in the field.
    polygon->SetAsSegment(a, b);
    polygon->m_Radius = radius;
}

// The shape must really be a capsule, as the cast is unchecked. Its end points stay in the shape's
// own frame; the collider places them with the transform passed beside the polygon. A capsule from
// (-1, 0) to (1, 0) with radius 0.5 becomes that segment with m_Radius 0.5.
static void CapsuleAsPolygon(b2PolygonShape* polygon, const b2Shape* shape)
{
    const b2CapsuleShape* capsule = static_cast<const b2CapsuleShape*>(shape);
    MakeSegmentPolygon(polygon, capsule->m_Vertex1, capsule->m_Vertex2, capsule->m_Radius);
}

// Link index runs from vertex index to vertex index + 1, so link 2 joins vertices 2 and 3, and the
// last valid index is two below the vertex count. Just the end points and radius are taken,
// without the neighbouring vertices a chain edge can carry.
static void ChainLinkAsPolygon(b2PolygonShape* polygon, const b2Shape* shape, int32_t index)
{
    const b2ChainShape* chain = static_cast<const b2ChainShape*>(shape);
    MakeSegmentPolygon(polygon, chain->m_Vertices[index], chain->m_Vertices[index + 1], chain->m_Radius);
}

// The comparison is strict: a shape whose radius is exactly the default offset still counts as
// sharp and keeps to the plain colliders.
static bool IsRounded(const b2Shape* shape)
{
    return shape->m_Radius > b2_defaultContactOffset;
}

// The casts here and in the other Evaluate methods rely on the fixture order: A holds the shape
// kind named first in the class, B the second. Creating a contact with the fixtures swapped would
// read one shape as the other.
void b2CircleContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
    b2CollideCircles(manifold, static_cast<const b2CircleShape*>(m_FixtureA->GetShape()), xfA,
                     static_cast<const b2CircleShape*>(m_FixtureB->GetShape()), xfB);
}

void b2PolygonAndCircleContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
    b2CollidePolygonAndCircle(manifold, static_cast<const b2PolygonShape*>(m_FixtureA->GetShape()), xfA,
                              static_cast<const b2CircleShape*>(m_FixtureB->GetShape()), xfB);
}

void b2EdgeAndCircleContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
    b2CollideEdgeAndCircle(manifold, static_cast<const b2EdgeShape*>(m_FixtureA->GetShape()), xfA,
                           static_cast<const b2CircleShape*>(m_FixtureB->GetShape()), xfB);
}

void b2EdgeAndPolygonContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
    b2CollideEdgeAndPolygon(manifold, static_cast<const b2EdgeShape*>(m_FixtureA->GetShape()), xfA,
                            static_cast<const b2PolygonShape*>(m_FixtureB->GetShape()), xfB);
}

void b2PolygonContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
    const b2PolygonShape* polygonA = static_cast<const b2PolygonShape*>(m_FixtureA->GetShape());
    const b2PolygonShape* polygonB = static_cast<const b2PolygonShape*>(m_FixtureB->GetShape());
    // One rounded side is enough to leave the plain collider: a sharp box against a polygon of
    // radius 0.2 goes through the rounded one, which gets both shapes with their own radii.
    if (IsRounded(polygonA) || IsRounded(polygonB))
        b2CollideRoundedPolygons(manifold, polygonA, xfA, polygonB, xfB);
    else
        b2CollidePolygons(manifold, polygonA, xfA, polygonB, xfB);
}

void b2ChainAndCircleContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
    // The link is rebuilt on the stack for this call and gone after it. There is no rounding test
    // on this path, so a chain with a large radius comes this way too.
    b2EdgeShape edge;
    static_cast<const b2ChainShape*>(m_FixtureA->GetShape())->GetChildEdge(&edge, m_IndexA);
    b2CollideEdgeAndCircle(manifold, &edge, xfA, static_cast<const b2CircleShape*>(m_FixtureB->GetShape()), xfB);
}

void b2ChainAndPolygonContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
    const b2Shape* chain = m_FixtureA->GetShape();
    const b2PolygonShape* polygonB = static_cast<const b2PolygonShape*>(m_FixtureB->GetShape());
    // Both shapes must be sharp for the edge collider. If either has a radius above the default,
    // the link is handed over as a two-vertex polygon instead, because the rounded collider takes
    // polygons on both sides.
    if (!IsRounded(chain) && !IsRounded(polygonB))
    {
        b2EdgeShape edge;
        static_cast<const b2ChainShape*>(chain)->GetChildEdge(&edge, m_IndexA);
        b2CollideEdgeAndPolygon(manifold, &edge, xfA, polygonB, xfB);
        return;
    }
    b2PolygonShape link;
    ChainLinkAsPolygon(&link, chain, m_IndexA);
    b2CollideRoundedPolygons(manifold, &link, xfA, polygonB, xfB);
}

void b2CapsuleAndCircleContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
    // Converted anew on each evaluation rather than cached, so a change to the capsule's ends or
    // radius shows in the next manifold.
    b2PolygonShape capsule;
    CapsuleAsPolygon(&capsule, m_FixtureA->GetShape());
    b2CollidePolygonAndCircle(manifold, &capsule, xfA, static_cast<const b2CircleShape*>(m_FixtureB->GetShape()), xfB);
}

// The capsule is side B here, so its polygon goes last, paired with xfB. The polygon on side A
// needs no rounding test: even a sharp one takes the rounded collider.
void b2PolygonAndCapsuleContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
    b2PolygonShape capsule;
    CapsuleAsPolygon(&capsule, m_FixtureB->GetShape());
    b2CollideRoundedPolygons(manifold, static_cast<const b2PolygonShape*>(m_FixtureA->GetShape()), xfA, &capsule, xfB);
}

void b2EdgeAndCapsuleContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
    const b2EdgeShape* edgeShape = static_cast<const b2EdgeShape*>(m_FixtureA->GetShape());
    b2PolygonShape edge;
    // Takes the edge's two end points and its radius; nothing else of the edge reaches the
    // collider.
    MakeSegmentPolygon(&edge, edgeShape->m_Vertex1, edgeShape->m_Vertex2, edgeShape->m_Radius);
    b2PolygonShape capsule;
    CapsuleAsPolygon(&capsule, m_FixtureB->GetShape());
    b2CollideRoundedPolygons(manifold, &edge, xfA, &capsule, xfB);
}

void b2ChainAndCapsuleContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
    b2PolygonShape link;
    // m_IndexA is the chain's child index given at construction, so a contact covers a single link
    // of the chain.
    ChainLinkAsPolygon(&link, m_FixtureA->GetShape(), m_IndexA);
    b2PolygonShape capsule;
    CapsuleAsPolygon(&capsule, m_FixtureB->GetShape());
    b2CollideRoundedPolygons(manifold, &link, xfA, &capsule, xfB);
}

// The two polygons must keep the order of the fixtures, since the manifold tells side A from side
// B and each goes with its own transform.
void b2CapsuleContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
    b2PolygonShape capsuleA;
    CapsuleAsPolygon(&capsuleA, m_FixtureA->GetShape());
    b2PolygonShape capsuleB;
    CapsuleAsPolygon(&capsuleB, m_FixtureB->GetShape());
    b2CollideRoundedPolygons(manifold, &capsuleA, xfA, &capsuleB, xfB);
}
