#pragma once
// Collider outlines to and from Clipper's fixed-point paths, and their union: how tiled
// polygon outlines are merged before tessellation and handed to composite outlines.
#include <polyclipping/clipper.hpp>

#include "Modules/Physics2D/Collider2D.h"

class Matrix4x4f;
class Polygon2D;
struct Vector2f;

// Clipper's units per world unit.
constexpr double kClipperScale = 10000000.0;

// One path per polygon path: each point is matrix x (point + offset), scaled and truncated to
// integers. A path with a point Clipper cannot hold (not finite, or beyond its coordinate
// range) is left out.
void ConvertPolygonToClipperPaths(const Polygon2D& polygon, ColliderClipperPaths& paths, const Matrix4x4f& matrix,
                                  const Vector2f& offset);
// The non-zero union of the paths, cleaned of points closer than about one unit.
void UnionClipperPaths(const ColliderClipperPaths& input, ColliderClipperPaths& output);
// One polygon path per Clipper path, each point multiplied by scale.
void ConvertClipperPathsToPolygon(const ColliderClipperPaths& paths, Polygon2D& polygon, float scale);
