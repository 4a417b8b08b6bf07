// The sprite vertex transform as an inline template: the exported sprite kernels are made of it, and
// a caller whose loop around it is short (one sprite's few vertices at a time) may inline it itself.
#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

// The output layouts: position, [normal], colour, texture coordinate, [tangent] = 24, 36 or 52 bytes.
enum SpriteVertexLayout
{
    kSpriteVertexPosition,
    kSpriteVertexNormal,
    kSpriteVertexNormalTangent,
};

// Sprite vertices of 20 bytes (position, texture coordinate) from src up to end. Each position is
// ((c3 + c0*x) + c1*y) + c2*z in the matrix's columns, as MultiplyPoint3 sums it (no fused
// multiply-add); every sprite vertex faces the image of -z, and its tangent is the image of x with
// handedness -1. Every store ends inside the vertex's own output bytes. Returns the output's end.
template <SpriteVertexLayout kLayout>
inline uint8_t* TransformSpriteVerticesInline(const uint8_t* src, const uint8_t* end, const Matrix4x4f& matrix,
                                              uint8_t* out, uint32_t color)
{
    const __m128 c0 = _mm_loadu_ps(matrix.m_Data);
    const __m128 c1 = _mm_loadu_ps(matrix.m_Data + 4);
    const __m128 c2 = _mm_loadu_ps(matrix.m_Data + 8);
    const __m128 c3 = _mm_loadu_ps(matrix.m_Data + 12);
    const __m128 normal = _mm_setr_ps(-matrix[8], -matrix[9], -matrix[10], 0.0f);
    const __m128 tangent = _mm_setr_ps(matrix[0], matrix[1], matrix[2], -1.0f);
    for (; src < end; src += 20)
    {
        // Position and u in one load: the four bytes past the position are still the vertex's.
        const __m128 p = _mm_loadu_ps(reinterpret_cast<const float*>(src));
        __m128 r = _mm_add_ps(c3, _mm_mul_ps(c0, _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0))));
        r = _mm_add_ps(r, _mm_mul_ps(c1, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1))));
        r = _mm_add_ps(r, _mm_mul_ps(c2, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2))));
        _mm_storeu_ps(reinterpret_cast<float*>(out), r);
        out += 12; // what follows overwrites lane 3
        if constexpr (kLayout != kSpriteVertexPosition)
        {
            _mm_storeu_ps(reinterpret_cast<float*>(out), normal);
            out += 12;
        }
        std::memcpy(out, &color, 4);
        std::memcpy(out + 4, src + 12, 8);
        out += 12;
        if constexpr (kLayout == kSpriteVertexNormalTangent)
        {
            _mm_storeu_ps(reinterpret_cast<float*>(out), tangent);
            out += 16;
        }
    }
    return out;
}
