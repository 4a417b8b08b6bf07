#pragma once
// Four-wide float kernels of the hierarchy walks: quaternion products,
// rotations and the sign reflections of mirrored scales. SSE2 only and no
// fused operations, so results are the same bits on every x86-64 machine.
#include <cmath>
#include <emmintrin.h>

#include "Runtime/Objects/Transforms/TransformHierarchy.h"

typedef __m128 float4;

#define TRANSFORM_SHUFFLE(v, x, y, z, w) _mm_shuffle_ps((v), (v), _MM_SHUFFLE(w, z, y, x))

inline float4 LoadTranslation(const TransformTRS& trs)
{
    return _mm_load_ps(&trs.translation.x);
}
inline float4 LoadRotation(const TransformTRS& trs)
{
    return _mm_load_ps(&trs.rotation.x);
}
inline float4 LoadScale(const TransformTRS& trs)
{
    return _mm_load_ps(&trs.scale.x);
}

inline float4 SignBits(float x, float y, float z, float w)
{
    return _mm_set_ps(w, z, y, x);
}
inline float4 KeepXYZ(float4 v)
{
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)));
}

inline Vector3f ToVector3(float4 v)
{
    alignas(16) float values[4];
    _mm_store_ps(values, v);
    return Vector3f(values[0], values[1], values[2]);
}
inline Quaternionf ToQuaternion(float4 v)
{
    alignas(16) float values[4];
    _mm_store_ps(values, v);
    return Quaternionf(values[0], values[1], values[2], values[3]);
}
inline float4 FromVector3(const Vector3f& v)
{
    return _mm_set_ps(0.0f, v.z, v.y, v.x);
}
inline float4 FromQuaternion(const Quaternionf& q)
{
    return _mm_set_ps(q.w, q.z, q.y, q.x);
}

inline float4 Cross3(float4 a, float4 b)
{
    const float4 lhs = _mm_mul_ps(TRANSFORM_SHUFFLE(a, 1, 2, 0, 3), TRANSFORM_SHUFFLE(b, 2, 0, 1, 3));
    const float4 rhs = _mm_mul_ps(TRANSFORM_SHUFFLE(a, 2, 0, 1, 3), TRANSFORM_SHUFFLE(b, 1, 2, 0, 3));
    return _mm_sub_ps(lhs, rhs);
}

// Hamilton product a ⊗ b: b is applied first.
inline float4 QuaternionMultiply(float4 a, float4 b)
{
    const float4 flipW = _mm_castsi128_ps(_mm_set_epi32(int32_t(0x80000000u), 0, 0, 0));
    const float4 t0 = _mm_mul_ps(TRANSFORM_SHUFFLE(a, 3, 3, 3, 3), b);
    const float4 t1 = _mm_mul_ps(TRANSFORM_SHUFFLE(a, 0, 1, 2, 0), TRANSFORM_SHUFFLE(b, 3, 3, 3, 0));
    const float4 t2 = _mm_mul_ps(TRANSFORM_SHUFFLE(a, 1, 2, 0, 1), TRANSFORM_SHUFFLE(b, 2, 0, 1, 1));
    const float4 t3 = _mm_mul_ps(TRANSFORM_SHUFFLE(a, 2, 0, 1, 2), TRANSFORM_SHUFFLE(b, 1, 2, 0, 2));
    float4 sum = _mm_add_ps(t0, _mm_xor_ps(t1, flipW));
    sum = _mm_add_ps(sum, _mm_xor_ps(t2, flipW));
    return _mm_sub_ps(sum, t3);
}

inline float4 QuaternionConjugate(float4 q)
{
    return _mm_xor_ps(
        q, _mm_castsi128_ps(_mm_set_epi32(0, int32_t(0x80000000u), int32_t(0x80000000u), int32_t(0x80000000u))));
}

// Rotates v (x, y, z) by the unit quaternion q: v + w t + u × t with t = 2 (u × v).
inline float4 QuaternionRotate(float4 q, float4 v)
{
    const float4 t = Cross3(q, v);
    const float4 t2 = _mm_add_ps(t, t);
    const float4 withW = _mm_add_ps(v, _mm_mul_ps(t2, TRANSFORM_SHUFFLE(q, 3, 3, 3, 3)));
    return _mm_add_ps(withW, Cross3(q, t2));
}

// The rotation of D·R·D for the sign matrix D of a scale: negates q.x when
// sy·sz < 0, q.y when sx·sz < 0 and q.z when sx·sy < 0.
inline float4 ReflectBySigns(float4 q, float4 scale)
{
    const float4 pairs = _mm_mul_ps(TRANSFORM_SHUFFLE(scale, 1, 0, 0, 3), TRANSFORM_SHUFFLE(scale, 2, 2, 1, 3));
    const float4 negative = KeepXYZ(_mm_cmplt_ps(pairs, _mm_setzero_ps()));
    return _mm_xor_ps(q, _mm_and_ps(negative, _mm_set1_ps(-0.0f)));
}

// Negates the components whose scale is negative (zero keeps the sign).
inline float4 NegateWhereNegative(float4 v, float4 scale)
{
    const float4 negative = KeepXYZ(_mm_cmplt_ps(scale, _mm_setzero_ps()));
    return _mm_xor_ps(v, _mm_and_ps(negative, _mm_set1_ps(-0.0f)));
}

// 1/s per component, 0 where |s| is below 1e-9 (so a flat axis stays finite).
inline float4 InverseScale(float4 scale)
{
    const float4 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), scale);
    const float4 usable = KeepXYZ(_mm_cmpge_ps(magnitude, _mm_set1_ps(1e-9f)));
    // Where unusable the division may give infinity; the mask drops it.
    const float4 safe = _mm_or_ps(_mm_and_ps(usable, scale), _mm_andnot_ps(usable, _mm_set1_ps(1.0f)));
    return _mm_and_ps(usable, _mm_div_ps(_mm_set1_ps(1.0f), safe));
}

inline float InverseScaleComponent(float s)
{
    return std::fabs(s) >= 1e-9f ? 1.0f / s : 0.0f;
}

// The element's translation, rotation and scale as SIMD vectors.
inline float4 ApplyLevel(const TransformTRS& level, float4 point)
{
    return _mm_add_ps(LoadTranslation(level),
                      QuaternionRotate(LoadRotation(level), _mm_mul_ps(LoadScale(level), point)));
}
// Inverse of ApplyLevel: rotate(conjugate(R), p - T) ⊙ inverse(S).
inline float4 UndoLevel(const TransformTRS& level, float4 point)
{
    const float4 local =
        QuaternionRotate(QuaternionConjugate(LoadRotation(level)), _mm_sub_ps(point, LoadTranslation(level)));
    return _mm_mul_ps(local, InverseScale(LoadScale(level)));
}
// reflect(conjugate(R) ⊗ q) by the signs of S: undoes one step of the world-rotation walk.
inline float4 UndoLevelRotation(const TransformTRS& level, float4 rotation)
{
    return ReflectBySigns(QuaternionMultiply(QuaternionConjugate(LoadRotation(level)), rotation), LoadScale(level));
}

// q / |q| when its squared length exceeds 1e-30, else the identity.
inline Quaternionf NormalizeRotation(const Quaternionf& q)
{
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(n > 1e-30f))
        return Quaternionf::identity;
    const float length = std::sqrt(n);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}
