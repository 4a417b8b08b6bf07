// Line renderers' per-frame geometry: the vertex count of a line, the frames its builder extrudes
// in, the job record each visible line hands the line builder, and the payload its render node
// carries to the draw.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class SharedLineParameters;
class SharedLinePositions;
struct LineParameters;

// One line of one preparation; the two records carry a reference each for the job.
struct LineGeometryJobData
{
    SharedLineParameters* parameters;
    SharedLinePositions* positions;
    // Points into the frame the builder extrudes in (along its x and y axes), and that frame back
    // to world space.
    Matrix4x4f toFrame;
    Matrix4x4f fromFrame;
    // The number of points plus 1 for a loop.
    int32_t pointCount;
    bool loop;
};

// What a line node hands its draw callbacks.
struct LineRenderNodePayload
{
    DynamicVBOChunkHandle chunk;
    int32_t vertexByteOffset;
    uint8_t hasLightingData;
    int32_t vertexCount;
};

struct RenderNode;
// The line draw callbacks (drawn with the identity matrix: the vertices are in world space) and the
// payload on a node; lines and trails share them.
void SetLineRenderNodeCallbacks(RenderNode& node, LineRenderNodePayload* payload);

enum
{
    kLineVertexStride = 24,
    kLineLitVertexStride = 52,
    // Up to this many handle addresses sit on the stack during a preparation.
    kLineStackHandleCount = 249,
};

// Where the vertices of one preparation may reach in their chunk: byte offsets are 32-bit signed.
const int64_t kLineChunkByteLimit = 0x7FFFFFFF;

struct DynamicGeometryJobData;

// The block of one preparation of strips: `count` device job records first (the release function
// gets the block through their address), then `count` records of `recordBytes` each at `records`.
// Null when the block cannot be had.
DynamicGeometryJobData* AllocateStripJobBlock(int32_t count, size_t recordBytes, void*& records);

// Where the next strip's vertices start in the chunk: `running` rounded up to the stride, which then
// moves past them. -1 (nothing moves) when they would reach past the chunk's 32-bit byte offsets.
int64_t PlaceStripVertices(int64_t& running, int64_t vertices, int64_t stride);

// The strip's vertex count: two per point (and per closing point of a loop), 2c more at each of the
// n - 2 joints of an open line or the n joints of a loop, and two caps of 2k + 4 on an open line with
// k >= 1. Zero below two points; negative corner or cap counts count as 0. In 64 bits: the points of
// a line are not bounded, so neither is this.
int64_t CalculateLineVertexCount(const LineParameters& parameters, int64_t positionCount, bool loop);

// The inverse of an affine frame that also copes with degenerate ones: normalised by its mean
// squared column length, inverted by the adjugate, or by the pseudo-inverse of its singular values
// when nearly singular; all zero when the frame has no size at all.
Matrix4x4f InvertFrameRobust(const Matrix4x4f& frame);
