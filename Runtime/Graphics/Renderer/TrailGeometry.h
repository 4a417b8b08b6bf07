// What a trail's geometry job needs from its points: the vertex count and stride of its chunk and
// the position list handed to the line builder (the transform's position, then the points from the
// newest to the oldest).
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"

struct LineParameters;
struct TrailPoint;

// Vertices of the strip through `pointCount` points and the transform's position: two per position,
// two per corner vertex at each inner position, and 4 x caps + 8 with at least one cap vertex. Zero
// without points (a trail without points has no geometry).
int TrailVertexCount(const LineParameters& parameters, int pointCount);

// 24 bytes (position, colour, texture coordinates), or 52 with normals and tangents.
int TrailVertexStride(const LineParameters& parameters);

// Writes pointCount + 1 positions into `positions`: the current position, then the ring's points
// from the newest to the oldest. `points`/`ringSize` is the ring, `oldestIndex` its oldest point.
void FillTrailPositions(Vector3f* positions, const Vector3f& currentPosition, const TrailPoint* points, int ringSize,
                        int oldestIndex, int pointCount);
