// Plane sets regrouped four at a time for four-wide box and sphere culling.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Sphere.h"

#include <cstddef>
#include <cstdint>

class Matrix4x4f;

// One group of four planes: their normals' x, y, z and their distances, each four floats.
struct alignas(16) OptimizedPlanes
{
    float m_NormalX[4];
    float m_NormalY[4];
    float m_NormalZ[4];
    float m_Distance[4];
};

static_assert(sizeof(OptimizedPlanes) == 64);

constexpr int GetOptimizedPlaneGroupCount(int planeCount)
{
    return planeCount <= 0 ? 0 : (planeCount + 3) / 4;
}

// Fills (count + 3) / 4 groups, padding the last group with the last plane; returns the padded
// plane count (a multiple of 4, 0 for count 0 or less).
int PrepareOptimizedPlanes(const Plane* planes, int count, OptimizedPlanes* out);
// The six planes of a frustum into two groups.
int PrepareOptimizedFrustumPlanes(const Plane* frustumPlanes, OptimizedPlanes* out);

bool IntersectAABBOptimizedPlanes(const AABB& box, const OptimizedPlanes* planes, int paddedCount);
bool IntersectSphereOptimizedPlanes(const Sphere& sphere, const OptimizedPlanes* planes, int paddedCount);

// Culls a run of boxes: writes the indices of the boxes not behind any plane, returns how many.
// visibleIndices must have room for count entries.
size_t CullAABBsOptimizedPlanes(const AABB* boxes, size_t count, const OptimizedPlanes* planes, int paddedCount,
                                uint32_t* visibleIndices);

// The six clip planes of a world-to-clip matrix, pointing inwards and normalised, in the order
// left, right, bottom, top, near, far.
void ExtractProjectionPlanes(const Matrix4x4f& worldToClip, Plane* planes);
