// Turns a polyline into camera-facing (or flat) triangle-strip ribbon vertices with widths, colours,
// texture coordinates, rounded corners and caps; shared by the line, trail and particle-trail renderers.
#pragma once

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

// What a renderer hands the builder; the renderer owns and serializes the fields.
struct LineParameters
{
    float widthMultiplier = 1.0f;
    AnimationCurve widthCurve;
    Gradient colorGradient;
    int32_t numCornerVertices = 0;
    int32_t numCapVertices = 0;
    // 1: the ribbon lies flat in the transform's x-y plane; anything else faces the view.
    int32_t alignment = 0;
    // 0 stretch by length, 1 tile per world unit, 2 stretch by point index, 3 point index.
    int32_t textureMode = 0;
    bool generateLightingData = false;
};

enum LineAlignment
{
    kLineAlignView = 0,
    kLineAlignLocal = 1,
};

enum LineTextureMode
{
    kLineTextureStretch = 0,
    kLineTextureTile = 1,
    kLineTextureDistributePerSegment = 2,
    kLineTextureRepeatPerSegment = 3,
};

// Vertex layouts; the renderers declare the matching streams.
struct LineVertex
{
    float position[3];
    PackedColorRGBA color;
    float u, v;
};
static_assert(sizeof(LineVertex) == 24, "plain line vertex is 24 bytes");

struct LineLitVertex
{
    float position[3];
    float normal[3];
    PackedColorRGBA color;
    float u, v;
    float tangent[4];
};
static_assert(sizeof(LineLitVertex) == 52, "lit line vertex is 52 bytes");

// Scratch of one build, carved from a single temporary allocation. For a loop the points are wrapped:
// index 0 repeats the last position and the two final indices repeat the first two.
struct LineWorkspace
{
    Vector4f* points = nullptr;
    float* segmentLengths = nullptr;
    float* widthRatios = nullptr;
    Vector2f* sides = nullptr;
    Vector2f* miters = nullptr;
    int cornerVertices = 0;
    int capVertices = 0;
    int count = 0;
    int alignment = kLineAlignView;
    bool loop = false;
};

namespace LineBuilder
{
// Workspace points for a caller's point count: a loop gains two wrapped points.
inline int WorkspacePointCount(int pointCount, bool loop)
{
    return loop ? pointCount + 2 : pointCount;
}

// Bytes of the single scratch block a workspace of `count` points needs, and the carving of it.
size_t WorkspaceBytes(int count);
void AttachWorkspace(LineWorkspace& workspace, void* memory, int count);

// The exact number of vertices BuildLine writes; renderers size their buffers with it. Zero for fewer
// than two points.
int CountVertices(const LineParameters& parameters, int pointCount, bool loop);

// The transformed points, segment lengths, sides and miters. `workspace.count` and `workspace.loop`
// must be set and the arrays attached.
void PrepareWorkspace(LineWorkspace& workspace, float& totalLength, const Matrix4x4f& inputMatrix,
                      const Vector3f* points, float widthMultiplier);

// Writes CountVertices(...) vertices at `cursor` (24 or 52 bytes each) and advances it. For a loop the
// point count is the number of positions plus one.
void BuildLine(uint8_t*& cursor, const LineParameters& parameters, const Matrix4x4f& inputMatrix,
               const Matrix4x4f& outputMatrix, const Vector3f* points, int pointCount, bool loop);

void EmitVertex(uint8_t*& cursor, const Matrix4x4f& outputMatrix, const Vector3f& position, PackedColorRGBA color,
                float u, float v);
void EmitLitVertex(uint8_t*& cursor, const Matrix4x4f& outputMatrix, const Vector3f& position, PackedColorRGBA color,
                   float u, const Vector2f& side, float v);

PackedColorRGBA EvaluateColor32(const Gradient& gradient, float t);

// The same geometry in plain scalar arithmetic with the standard library's square roots and sines: the
// reference the vector path is checked and measured against.
void PrepareWorkspaceScalar(LineWorkspace& workspace, float& totalLength, const Matrix4x4f& inputMatrix,
                            const Vector3f* points, float widthMultiplier);
void BuildLineScalar(uint8_t*& cursor, const LineParameters& parameters, const Matrix4x4f& inputMatrix,
                     const Matrix4x4f& outputMatrix, const Vector3f* points, int pointCount, bool loop);
} // namespace LineBuilder
