#pragma once
// Point and ray queries on segments, circles and capsules in one frame. The
// capsule, the rounded edge and the rounded polygon all answer through these.
#include "Modules/Physics2D/Solver/Collision/b2RayCast.h"

// Closest point to p on the segment a-b (a when the segment is degenerate).
b2Vec2 b2ClosestPointOnSegment(const b2Vec2& a, const b2Vec2& b, const b2Vec2& p);

// Whether p lies within radius of the segment a-b.
bool b2TestPointCapsule(const b2Vec2& a, const b2Vec2& b, float radius, const b2Vec2& p);

// Ray against a circle; misses when the ray is shorter than the float epsilon.
bool b2RayCastCircle(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& center, float radius);

// Ray against the segment a-b seen only from its right side (normal (e.y, -e.x)).
bool b2RayCastOneSidedSegment(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& a, const b2Vec2& b);

// Ray against the capsule a-b with radius; a ray starting inside does not hit.
bool b2RayCastCapsule(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& a, const b2Vec2& b,
                      float radius);
