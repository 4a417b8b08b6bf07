#pragma once
// The result record of the polygon mass computation: signed mass, centre of the area, and the polar
// moment about the local origin.
#include "Game/Scripts/Geometry/GeometryTypes.h"

struct MassProperties
{
    float mass = 0.0f;
    Vector2 center{0.0f, 0.0f};
    float inertia = 0.0f;
};
