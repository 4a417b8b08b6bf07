#pragma once
// The broad-phase entry of one shape child of a fixture; its address is the
// tree leaf's user data.
#include <cstdint>

#include "Modules/Physics2D/Solver/Common/b2Math.h"

class b2Fixture;

struct b2FixtureProxy
{
    b2AABB aabb; // the child's tight box at the last synchronisation
    b2Fixture* fixture = nullptr;
    int32_t childIndex = 0;
    int32_t proxyId = -1; // -1 while not in the broad phase
    // The child's box at the end transform of the last synchronisation, with that transform:
    // the next one starts where the last ended (its start box is this one, the shape being
    // fixed once made) unless the body was moved in between.
    b2AABB endAabb;
    b2Transform endXf;
};
