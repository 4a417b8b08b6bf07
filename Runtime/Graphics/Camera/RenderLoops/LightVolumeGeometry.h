#pragma once
// The closed meshes the deferred light and reflection passes draw volumes with: spheres that hold
// the unit sphere (a point light scaled by its range), a pyramid from its apex at the origin to a
// base of -1..1 at z = 1 (a spot light scaled by range / cotangent and range) and the unit cube of
// -0.5..0.5 (a probe's box). Every triangle is a front face seen from outside. The tools write
// them as the built-in meshes; tests build meshes from them.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

enum LightVolumeShape
{
    kLightVolumeShapeIcosahedron = 0, // coarse sphere, 20 faces
    kLightVolumeShapeIcosphere = 1,   // fine sphere, 320 faces
    kLightVolumeShapePyramid = 2,
    kLightVolumeShapeCube = 3,
    kLightVolumeShapeCount = 4,
};

// The built-in mesh name of a shape: "icosahedron.fbx", "icosphere.fbx", "pyramid.fbx", "Cube.fbx".
const char* GetLightVolumeShapeName(LightVolumeShape shape);
void BuildLightVolumeGeometry(LightVolumeShape shape, dynamic_array<Vector3f>& positions,
                              dynamic_array<int32_t>& triangles);
