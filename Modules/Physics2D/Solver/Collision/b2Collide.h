#pragma once
// Narrow-phase functions: one manifold builder per pair of shape kinds. Each sets
// pointCount to 0 first and leaves the rest alone when the shapes are apart.
// Capsules and chain links arrive as two-vertex polygons or edges.
#include <cstdint>

#include "Modules/Physics2D/Solver/Collision/b2Manifold.h"

class b2CircleShape;
class b2EdgeShape;
class b2PolygonShape;

// A vertex of an edge being clipped, with its feature.
struct b2ClipVertex
{
    b2Vec2 v;
    b2ContactID id;
};

void b2CollideCircles(b2Manifold* manifold, const b2CircleShape* circleA, const b2Transform& xfA,
                      const b2CircleShape* circleB, const b2Transform& xfB);

// polygonA may be a two-vertex polygon standing for a capsule.
void b2CollidePolygonAndCircle(b2Manifold* manifold, const b2PolygonShape* polygonA, const b2Transform& xfA,
                               const b2CircleShape* circleB, const b2Transform& xfB);

void b2CollideEdgeAndCircle(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
                            const b2CircleShape* circleB, const b2Transform& xfB);

void b2CollideEdgeAndPolygon(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
                             const b2PolygonShape* polygonB, const b2Transform& xfB);

// Both polygons plain (radius at most b2_defaultContactOffset).
void b2CollidePolygons(b2Manifold* manifold, const b2PolygonShape* polygonA, const b2Transform& xfA,
                       const b2PolygonShape* polygonB, const b2Transform& xfB);

// Either polygon rounded, or two-vertex polygons for capsules and chain links.
void b2CollideRoundedPolygons(b2Manifold* manifold, const b2PolygonShape* polygonA, const b2Transform& xfA,
                              const b2PolygonShape* polygonB, const b2Transform& xfB);

// Clips the segment vIn to the half plane normal . x <= offset; returns the
// number of vertices written to vOut (0 to 2).
int32_t b2ClipSegmentToLine(b2ClipVertex vOut[2], const b2ClipVertex vIn[2], const b2Vec2& normal, float offset,
                            int32_t vertexIndexA);
