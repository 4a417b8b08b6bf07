/*
 * Generates a family of classes over b2Contact that differ in their Evaluate and add no fields:
 * the fixtures and child indices go straight to the base constructor. A caller picks the class for
 * a pair of shape kinds, makes the contact through its static Create and later gives it to Destroy
 * of the same class, with the same allocator. In between, Evaluate is called through the base and
 * fills the manifold from the two body transforms.
 */
#pragma once
// The contact classes, one per pair of shape kinds; each only knows how to build
// the manifold of its pair. Capsules, chain links with a radius and rounded
// polygons go through the rounded-polygon collider as two-vertex polygons.
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"

// Declares a contact class with its create and destroy functions.
#define B2_DECLARE_SHAPE_CONTACT(Name)                                                                                 \
    class Name : public b2Contact                                                                                      \
    {                                                                                                                  \
    public:                                                                                                            \
        static b2Contact* Create(b2Fixture* fixtureA, int32_t indexA, b2Fixture* fixtureB, int32_t indexB,             \
                                 b2BlockAllocator* allocator);                                                         \
        static void Destroy(b2Contact* contact, b2BlockAllocator* allocator);                                          \
        void Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB) override;                  \
                                                                                                                       \
        Name(b2Fixture* fixtureA, int32_t indexA, b2Fixture* fixtureB, int32_t indexB)                                 \
            : b2Contact(fixtureA, indexA, fixtureB, indexB)                                                            \
        {                                                                                                              \
        }                                                                                                              \
        ~Name() override = default;                                                                                    \
    };

// In a name with And, the first shape kind belongs to fixture A and the second to fixture B;
// b2PolygonAndCapsuleContact wants the polygon as A. Create doesn't sort the fixtures, so the
// caller must pass them in this order.
B2_DECLARE_SHAPE_CONTACT(b2CircleContact)
B2_DECLARE_SHAPE_CONTACT(b2PolygonAndCircleContact)
B2_DECLARE_SHAPE_CONTACT(b2EdgeAndCircleContact)
B2_DECLARE_SHAPE_CONTACT(b2EdgeAndPolygonContact)
B2_DECLARE_SHAPE_CONTACT(b2PolygonContact)
B2_DECLARE_SHAPE_CONTACT(b2ChainAndCircleContact)
B2_DECLARE_SHAPE_CONTACT(b2ChainAndPolygonContact)
B2_DECLARE_SHAPE_CONTACT(b2CapsuleAndCircleContact)
B2_DECLARE_SHAPE_CONTACT(b2PolygonAndCapsuleContact)
B2_DECLARE_SHAPE_CONTACT(b2EdgeAndCapsuleContact)
B2_DECLARE_SHAPE_CONTACT(b2ChainAndCapsuleContact)
B2_DECLARE_SHAPE_CONTACT(b2CapsuleContact)

#undef B2_DECLARE_SHAPE_CONTACT
