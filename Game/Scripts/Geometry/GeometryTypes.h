#pragma once
// The point types of outlines and the tolerance every game comparison shares: a value counts as zero
// when it lies strictly between -0.001 and 0.001, tested in double precision after widening.
#include <span>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

using OrvixEngine::Vector2;
using OrvixEngine::Vector3;

// A closed outline, point i joined to point (i + 1) mod n; the first point is not repeated.
typedef std::span<const Vector2> OutlineView;
typedef std::vector<Vector2> Outline;

inline bool NearlyZero(double value)
{
    return value > -0.001 && value < 0.001;
}

inline Vector2 Add(Vector2 a, Vector2 b)
{
    return {a.x + b.x, a.y + b.y};
}
inline Vector2 Subtract(Vector2 a, Vector2 b)
{
    return {a.x - b.x, a.y - b.y};
}
inline Vector2 Times(Vector2 a, float f)
{
    return {a.x * f, a.y * f};
}
inline float Dot(Vector2 a, Vector2 b)
{
    return a.x * b.x + a.y * b.y;
}
