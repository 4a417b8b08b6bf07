#pragma once
// Ray-cast input and output shared by shapes, the dynamic tree and the world.
#include "Modules/Physics2D/Solver/Common/b2Math.h"

// The ray p1 + t * (p2 - p1), t in [0, maxFraction].
struct b2RayCastInput
{
    b2Vec2 p1, p2;
    float maxFraction = 1.0f;

    // Finite points and a finite, non-negative maximum fraction.
    bool IsValid() const { return p1.IsValid() && p2.IsValid() && b2IsValid(maxFraction) && maxFraction >= 0.0f; }
};

// Where a ray hits: the surface normal and the fraction along p1 -> p2.
struct b2RayCastOutput
{
    b2Vec2 normal;
    float fraction = 0.0f;
};
