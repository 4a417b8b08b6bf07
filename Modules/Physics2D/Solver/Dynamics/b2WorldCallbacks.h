#pragma once
// The hooks through which the world's owner filters new contacts and hears about
// their life: begin, end, before and after each solve. Both run synchronously
// inside the world step while the world is locked.
#include <cstdint>

#include "Modules/Physics2D/Solver/Common/b2Settings.h"

class b2Contact;
class b2Fixture;
struct b2Manifold;

// Collision filtering data of a fixture.
struct b2Filter
{
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
    // Same non-zero group: always collide when positive, never when negative.
    int16_t groupIndex = 0;
};

// Decides whether two fixtures may get a contact at all.
class b2ContactFilter
{
public:
    virtual ~b2ContactFilter() = default;
    virtual bool AcceptPair(b2Fixture* fixtureA, b2Fixture* fixtureB);
};

// The impulses the solver applied to a contact's points in the last solve.
struct b2ContactImpulse
{
    float normalImpulses[b2_maxManifoldPoints];
    float tangentImpulses[b2_maxManifoldPoints];
    int32_t count;
};

// Contact events; the default ignores all four.
class b2ContactListener
{
public:
    virtual ~b2ContactListener() = default;
    virtual void OnContactStart(b2Contact* contact);
    virtual void OnContactEnd(b2Contact* contact);
    // Only for touching, non-sensor contacts; may disable the contact for this step.
    virtual void OnContactBeforeSolve(b2Contact* contact, const b2Manifold* oldManifold);
    virtual void OnContactAfterSolve(b2Contact* contact, const b2ContactImpulse* impulse);
};
