#pragma once
// Sprite vertices: texture coordinates generated from positions, and the vertex
// layouts sprites are copied into for drawing.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Mesh/StrideIterator.h"

class Texture;

// Where a sprite's pixels lie: uvTransform maps a position to texture pixels
// (u = x * uvTransform.x + uvTransform.y, v = y * uvTransform.z + uvTransform.w),
// textureRect is the packed rectangle that flips mirror inside.
struct SpriteUVPlacement
{
    Vector4f uvTransform = Vector4f(1.0f, 0.0f, 1.0f, 0.0f);
    Rectf textureRect;
};

// One coordinate per position, over the texture's device size, times scale; flip mode
// 1 mirrors u, 2 mirrors v, 3 both. Modes above 3 and textures without a size write nothing.
void GenerateSpriteUVs(StrideIterator<Vector2f> uvs, StrideIterator<Vector3f> positions, size_t count,
                       const Texture& texture, const SpriteUVPlacement& placement, float scale, int flipMode);

// Position, colour and first texture coordinate in one stream, with a normal and a
// tangent when the mask asks for them (bits 1 and 7; the others do not matter).
const ChannelLayout& GetSpriteVertexLayout(uint32_t channelMask);
