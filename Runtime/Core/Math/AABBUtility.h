// Box transforms and corners.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MinMaxAABB.h"

#include <cstddef>
#include <xmmintrin.h>

// A transformed box in two registers: the centre's x, y, z and the extent's x, then the extent's y
// and z in the low half. Stored with a 16- and an 8-byte write, a box is read back whole without
// waiting on narrower writes.
struct AABBLanes
{
    __m128 low;
    __m128 high;
};

// Transformed centre, extent from the absolute 3x3 block: exact for the rotated box's bounds. Each
// lane sums as the scalar forms do: the centre ((c3 + c0*x) + c1*y) + c2*z as MultiplyPoint3, the
// extent (|x*c0| + |y*c1|) + |z*c2|.
inline AABBLanes TransformAABBLanes(const AABB& box, const Matrix4x4f& m)
{
    const __m128 c0 = _mm_loadu_ps(m.m_Data);
    const __m128 c1 = _mm_loadu_ps(m.m_Data + 4);
    const __m128 c2 = _mm_loadu_ps(m.m_Data + 8);
    const __m128 c3 = _mm_loadu_ps(m.m_Data + 12);
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    const __m128 center = _mm_add_ps(_mm_add_ps(_mm_add_ps(c3, _mm_mul_ps(c0, _mm_set1_ps(c.x))),
                                                _mm_mul_ps(c1, _mm_set1_ps(c.y))),
                                     _mm_mul_ps(c2, _mm_set1_ps(c.z)));
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 extent = _mm_add_ps(_mm_add_ps(_mm_andnot_ps(sign, _mm_mul_ps(c0, _mm_set1_ps(e.x))),
                                                _mm_andnot_ps(sign, _mm_mul_ps(c1, _mm_set1_ps(e.y)))),
                                     _mm_andnot_ps(sign, _mm_mul_ps(c2, _mm_set1_ps(e.z))));
    const __m128 zx = _mm_shuffle_ps(center, extent, _MM_SHUFFLE(0, 0, 2, 2));
    return {_mm_shuffle_ps(center, zx, _MM_SHUFFLE(2, 0, 1, 0)), _mm_shuffle_ps(extent, extent, _MM_SHUFFLE(3, 3, 2, 1))};
}

inline void StoreAABBLanes(const AABBLanes& lanes, AABB& out)
{
    static_assert(sizeof(AABB) == 24 && offsetof(AABB, m_Extent) == 12, "a box is six packed floats");
    float* at = reinterpret_cast<float*>(&out);
    _mm_storeu_ps(at, lanes.low);
    _mm_storel_pi(reinterpret_cast<__m64*>(at + 4), lanes.high);
}

inline void TransformAABB(const AABB& box, const Matrix4x4f& matrix, AABB& out)
{
    StoreAABBLanes(TransformAABBLanes(box, matrix), out);
}
inline AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix)
{
    AABB out;
    TransformAABB(box, matrix, out);
    return out;
}
// Bounds of the eight transformed corners (no divide by w).
void TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix, AABB& out);
void TransformMinMaxAABBByCorners(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& out);
// Corner k takes the maximum on x, y, z where bit 0, 1, 2 of k is set.
void GetAABBCorners(const AABB& box, Vector3f* corners);
void GetMinMaxAABBCorners(const Vector3f& min, const Vector3f& max, Vector3f* corners);
