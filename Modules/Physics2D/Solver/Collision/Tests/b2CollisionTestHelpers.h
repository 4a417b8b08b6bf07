#pragma once
// Small builders shared by the collision tests.
#include "Modules/Physics2D/Solver/Common/b2Math.h"

inline b2AABB MakeAABB(float x0, float y0, float x1, float y1)
{
    b2AABB box;
    box.lowerBound.Set(x0, y0);
    box.upperBound.Set(x1, y1);
    return box;
}

inline b2Transform At(float x, float y, float angle = 0.0f)
{
    return b2Transform(b2Vec2(x, y), b2Rot(angle));
}
