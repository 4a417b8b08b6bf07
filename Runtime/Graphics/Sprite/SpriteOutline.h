#pragma once
// A sprite's physics outline when none was authored: the boundary of its polygon
// mesh, or an outline traced from its texture's alpha.
#include "Runtime/Core/Math/Polygon2D.h"

class Sprite;

// Paths in world units relative to the pivot. The two settings go to the tracer as
// its alpha threshold and its mode; a negative extrusion takes the sprite's own.
void GenerateSpritePhysicsOutline(Sprite& sprite, int alphaThreshold, int mode, Polygon2D::PathList& paths,
                                  int extrusion, float detail);
