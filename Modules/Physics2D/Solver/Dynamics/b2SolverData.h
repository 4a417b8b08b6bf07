#pragma once
// What the island hands to the contact solver and the joints during one step: the
// step record and the island's position and velocity arrays, indexed by islandIndex.
#include "Modules/Physics2D/Solver/Common/b2Math.h"
#include "Modules/Physics2D/Solver/Common/b2TimeStep.h"

// Centre of mass and angle of one island body.
struct b2Position
{
    b2Vec2 c;
    float a;
};

// Linear and angular velocity of one island body.
struct b2Velocity
{
    b2Vec2 v;
    float w;
};

struct b2SolverData
{
    b2TimeStep step;
    b2Position* positions;
    b2Velocity* velocities;
};
