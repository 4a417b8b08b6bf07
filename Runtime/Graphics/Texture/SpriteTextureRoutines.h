#pragma once
// The texture side of sprite shapes: cropping a sprite rectangle, tracing its
// outline from the texture's alpha (optionally triangulated), the boundary of
// an existing sprite mesh, and the stencil state of sprite mask interaction.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/OutlinePath.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

struct DeviceStencilState;

// True when the rectangle is invalid (one pixel of slack past the texture is
// allowed and clamped away).
bool ComputeSpriteCropRect(int width, int height, const Rectf& rect, int& x0, int& y0, int& x1, int& y1);

struct SpriteOutlineMesh
{
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices; // one sub-mesh covering all of them
};

struct SpriteOutlineSettings
{
    Rectf rect;
    Vector2f pivot;              // in pixels, relative to the rectangle
    uint8_t alphaThreshold = 0;
    int mode = 0;                // the generator's second setting
    int extrude = 1;
    int holeFlags = 0;
    float pixelsPerUnit = 100.0f;
    float tolerance = 0.0f;
};

// Any output may be null. Paths already in `paths` are the caller's shape and are used as given.
void GenerateSpriteOutline(int32_t textureInstanceID, const SpriteOutlineSettings& settings, OutlinePathArray* paths,
                           SpriteOutlineMesh* mesh, Rectf* bounds, Vector4f* textureRect);

// The boundary edges of a triangle list chained into one path of their first vertices.
// Triangles naming a vertex at or past vertexCount are skipped.
void ExtractMeshOutline(const uint16_t* indices, int indexCount, const Vector3f* positions, int vertexCount,
                        size_t positionStride, dynamic_array<Vector2f>& path);

// 0 no masking, 1 visible inside the mask, 2 visible outside; null for anything else.
const DeviceStencilState* CreateMaskInteractionStencilState(int maskInteraction);
