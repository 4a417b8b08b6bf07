// The six faces of a cube as cameras and cube passes see them: faces in the device's order
// (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z), the view of a camera rendering a face, and the cube
// directions at a face's corners. Camera::RenderToCubemap renders through these.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

enum : uint32_t
{
    kCubeFaceCount = 6,
    kCubeFaceMaskAll = 63,
};

// The world-to-camera matrix of a camera at the position rendering the face: the face's rotation
// after a translation by minus the position. Faces render upside down, under an inverted projection.
Matrix4x4f GetCubeFaceWorldToCamera(int face, const Vector3f& position);

// The cube directions at the face's corners c0 to c3; a face quad puts c0 at (0, 0), c1 at (1, 0),
// c2 at (1, 1) and c3 at (0, 1).
const Vector3f* GetCubeFaceCorners(int face);
