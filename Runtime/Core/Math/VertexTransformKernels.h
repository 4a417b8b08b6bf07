// Streaming kernels that transform runs of vertices by one matrix while repacking them
// into the packed layout the CPU-side batching and sprite code emit.
#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

// Source vertices are read from src up to end (src + count * stride): position at byte 0, normal at
// bytes 12..23 (rows PN and PNT), the extra bytes from extraSrc and the tangent from tangentSrc, all
// advancing by stride. Output: position, normal, extra bytes, tangent, packed without padding.
using TransformVerticesKernel = void (*)(const uint8_t* src, const uint8_t* end, const uint8_t* extraSrc,
                                         const Matrix4x4f& matrix, uint8_t* out, int stride, const uint8_t* tangentSrc);

enum VertexTransformRow
{
    kVertexTransformP = 0,
    kVertexTransformPN = 1,
    kVertexTransformPNT = 2,
    kVertexTransformRowCount = 3,
};

constexpr int kVertexTransformMaxExtraBytes = 20;
constexpr int kVertexTransformColumnCount = kVertexTransformMaxExtraBytes / 4 + 1;

// [row][extra bytes / 4]
extern const TransformVerticesKernel VertexTransformKernelTable[kVertexTransformRowCount][kVertexTransformColumnCount];

// Sprite vertices: 20 bytes each (position, texture coordinate) from src up to end (src + count * 20).
// Output: position, [normal], colour, texture coordinate, [tangent] = 24, 36 or 52 bytes.
void TransformSpriteVertices(const uint8_t* src, const uint8_t* end, const Matrix4x4f& matrix, uint8_t* out,
                             uint32_t packedColor);
void TransformSpriteVerticesNormal(const uint8_t* src, const uint8_t* end, const Matrix4x4f& matrix, uint8_t* out,
                                   uint32_t packedColor);
void TransformSpriteVerticesNormalTangent(const uint8_t* src, const uint8_t* end, const Matrix4x4f& matrix,
                                          uint8_t* out, uint32_t packedColor);

constexpr int kSpriteVertexStride = 20;
