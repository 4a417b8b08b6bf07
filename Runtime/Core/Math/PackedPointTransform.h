// Four points per step for tightly packed Vector3f arrays: three 16-byte loads hold four points.
// Per component the sum order is that of Matrix4x4f::MultiplyPoint3
// and MultiplyVector3, so the results match them bit for bit. Internal to the maths kernels.
#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstddef>
#include <cstdint>
#include <xmmintrin.h>

// Lanes of a row pattern: element (row r0, c), (r1, c), (r2, c), (r3, c) of the matrix.
inline __m128 MatrixColumnPattern(const Matrix4x4f& m, int column, int r0, int r1, int r2, int r3)
{
    const float* c = m.m_Data + column * 4;
    return _mm_setr_ps(c[r0], c[r1], c[r2], c[r3]);
}

template <bool kTranslate> inline __m128 CombinePattern(const __m128* c, __m128 x, __m128 y, __m128 z)
{
    __m128 r = kTranslate ? _mm_add_ps(c[3], _mm_mul_ps(c[0], x)) : _mm_mul_ps(c[0], x);
    r = _mm_add_ps(r, _mm_mul_ps(c[1], y));
    return _mm_add_ps(r, _mm_mul_ps(c[2], z));
}

// The output stays in the input's interleaved layout: each of the three 16-byte output vectors is
// one pattern of matrix rows times the matching pattern of input components, so no transpose is needed.
template <bool kTranslate, bool kStream>
inline void TransformPackedPointsImpl(const Matrix4x4f& m, const float* in, float* out, size_t count)
{
    // Output vector a = (x0, y0, z0, x1), b = (y1, z1, x2, y2), c = (z2, x3, y3, z3).
    __m128 ca[4], cb[4], cc[4];
    for (int column = 0; column < 4; ++column)
    {
        ca[column] = MatrixColumnPattern(m, column, 0, 1, 2, 0);
        cb[column] = MatrixColumnPattern(m, column, 1, 2, 0, 1);
        cc[column] = MatrixColumnPattern(m, column, 2, 0, 1, 2);
    }

    size_t i = 0;
    for (; i + 4 <= count; i += 4, in += 12, out += 12)
    {
        const __m128 a = _mm_loadu_ps(in);     // x0 y0 z0 x1
        const __m128 b = _mm_loadu_ps(in + 4); // y1 z1 x2 y2
        const __m128 c = _mm_loadu_ps(in + 8); // z2 x3 y3 z3

        const __m128 a1b0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)); // y0 y0 y1 y1
        const __m128 a2b1 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)); // z0 z0 z1 z1
        const __m128 xa = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 0, 0));   // x0 x0 x0 x1
        const __m128 ya = _mm_shuffle_ps(a1b0, a1b0, _MM_SHUFFLE(2, 0, 0, 0));
        const __m128 za = _mm_shuffle_ps(a2b1, a2b1, _MM_SHUFFLE(2, 0, 0, 0));

        const __m128 xb = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 2, 3, 3)); // x1 x1 x2 x2
        const __m128 yb = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 0, 0)); // y1 y1 y2 y2
        const __m128 zb = _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 0, 1, 1)); // z1 z1 z2 z2

        const __m128 b2c1 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2)); // x2 x2 x3 x3
        const __m128 b3c2 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)); // y2 y2 y3 y3
        const __m128 xc = _mm_shuffle_ps(b2c1, b2c1, _MM_SHUFFLE(2, 2, 2, 0));
        const __m128 yc = _mm_shuffle_ps(b3c2, b3c2, _MM_SHUFFLE(2, 2, 2, 0));
        const __m128 zc = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 3, 0)); // z2 z3 z3 z3

        const __m128 outA = CombinePattern<kTranslate>(ca, xa, ya, za);
        const __m128 outB = CombinePattern<kTranslate>(cb, xb, yb, zb);
        const __m128 outC = CombinePattern<kTranslate>(cc, xc, yc, zc);
        if constexpr (kStream)
        {
            _mm_stream_ps(out, outA);
            _mm_stream_ps(out + 4, outB);
            _mm_stream_ps(out + 8, outC);
        }
        else
        {
            _mm_storeu_ps(out, outA);
            _mm_storeu_ps(out + 4, outB);
            _mm_storeu_ps(out + 8, outC);
        }
    }
    for (; i < count; ++i, in += 3, out += 3)
    {
        const Vector3f p(in);
        const Vector3f r = kTranslate ? m.MultiplyPoint3(p) : m.MultiplyVector3(p);
        out[0] = r.x;
        out[1] = r.y;
        out[2] = r.z;
    }
}

// Outputs far larger than the caches are written around them (non-temporal stores): they would
// be evicted before use anyway, and skipping the read-for-ownership saves a third of the traffic.
constexpr size_t kStreamingPointTransformBytes = 4u << 20;

template <bool kTranslate>
inline void TransformPackedPoints(const Matrix4x4f& m, const float* in, float* out, size_t count)
{
    const bool aligned = (reinterpret_cast<uintptr_t>(out) & 15) == 0;
    if (aligned && count * sizeof(Vector3f) >= kStreamingPointTransformBytes)
    {
        TransformPackedPointsImpl<kTranslate, true>(m, in, out, count);
        _mm_sfence();
    }
    else
    {
        TransformPackedPointsImpl<kTranslate, false>(m, in, out, count);
    }
}
