#pragma once
// Area, centre of mass and polar moment (about the local origin) of a closed outline of uniform
// density. Signed: counter-clockwise outlines give positive mass and inertia, clockwise negative.
#include "Game/Scripts/Geometry/MassProperties.h"

namespace OrvixEngine
{
struct PolygonCollider2D;
}

struct PolygonMass
{
    static void FromCollider(OrvixEngine::PolygonCollider2D* collider, MassProperties& props, float density);
    // Two points give their midpoint with mass and inertia 0. An outline of zero area (one point,
    // collinear points) has no centre of area; it gets the mean of its points instead of the
    // not-a-number a division by zero would leave.
    static void FromPoints(OutlineView points, MassProperties& props, float density);
};
