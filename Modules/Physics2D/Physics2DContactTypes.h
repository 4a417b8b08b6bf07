#pragma once
// The contact records that scripts receive, in the layouts of the managed structs they are copied
// into: one contact point of a collision, and the fields of a collision after the object header.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"

// OrvixEngine.ContactPoint2D. The normal points from the other collider towards the own one; the
// relative velocity is the other's minus the own's. Bodies are 0 when absent.
struct ContactPoint2D
{
    Vector2f point;
    Vector2f normal;
    Vector2f relativeVelocity;
    float separation;
    float normalImpulse;
    float tangentImpulse;
    int32_t otherCollider;
    int32_t collider;
    int32_t otherRigidbody;
    int32_t rigidbody;
    int32_t enabled;
};
static_assert(sizeof(ContactPoint2D) == 56, "OrvixEngine.ContactPoint2D is 56 bytes");
static_assert(offsetof(ContactPoint2D, separation) == 24 && offsetof(ContactPoint2D, otherCollider) == 36,
              "OrvixEngine.ContactPoint2D field order");

// The instance fields of OrvixEngine.Collision2D (they follow the 16-byte managed header).
struct Collision2DData
{
    int32_t otherCollider;
    int32_t collider;
    int32_t otherRigidbody;
    int32_t rigidbody;
    // Filled on demand by the managed side.
    void* contacts;
    Vector2f relativeVelocity;
    int32_t enabled;
};
static_assert(offsetof(Collision2DData, contacts) == 16 && offsetof(Collision2DData, relativeVelocity) == 24 &&
                  offsetof(Collision2DData, enabled) == 32,
              "OrvixEngine.Collision2D field order");
