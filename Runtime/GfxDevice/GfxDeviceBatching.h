#pragma once
// Records and helpers of immediate-mode drawing and dynamic batching: the
// vertex input a batched mesh is read from, index rewriting and primitive counts.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/formats/VertexData.h"

// A mesh's vertices as dynamic batching reads them.
struct DynamicBatchVertexInput
{
    ChannelLayout channels{};
    VertexStreamsLayout streams{};
    const uint8_t* data = nullptr;
    uint32_t vertexCount = 0;
    int word = 0;
};

void MakeBatchVertexInput(const VertexData& vertices, DynamicBatchVertexInput& input, int word);

struct DynamicBatchMeshRequest
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    DynamicBatchVertexInput vertices;
    int firstVertex = 0;
    int vertexCount = 0;
    const uint16_t* indices = nullptr;
    int indexCount = 0;
};

enum
{
    kImmediateVertexStride = 88,
    kImmediateMaxVertices = 768,
    kImmediateAllChannels = 127,
};

struct GfxImmediateRecord
{
    uint32_t channelMask = 0;
    uint8_t* write = nullptr; // null: no primitive open
    DynamicVBOChunkHandle chunk;
    float saved[kImmediateVertexStride / 4] = {};
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t vertexCount = 0;
};

struct GfxDynamicBatchState
{
    double startTime = 0;
    uint32_t channels = 0;
    uint32_t drawChannels = 0;
    uint32_t maxVertices = 0;
    uint32_t maxIndices = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    bool active = false;
    DynamicVBOChunkHandle chunk;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    uint32_t meshes = 0;
    uint32_t stride = 0;
    VertexDeclaration* declaration = nullptr;
    // The batch layout made for the last mesh layout seen; meshes mostly share one.
    bool haveLayout = false;
    ChannelLayout sourceLayout{};
    ChannelLayout batchLayout{};
};

// Primitives drawn from count vertices (or indices) of a topology.
int64_t GetPrimitiveCount(GfxPrimitiveType topology, int64_t count);

// Appends indices rebased by offset; quads become two triangles each and
// triangle strips are linked to what the output already holds with degenerate
// indices, keeping the winding. Returns the number of indices written.
uint32_t AppendBatchIndices(GfxPrimitiveType topology, const uint16_t* indices, uint32_t indexCount, int32_t offset,
                            uint16_t* out, uint32_t alreadyWritten);
// How many indices AppendBatchIndices writes for one mesh.
uint32_t GetBatchIndexCount(GfxPrimitiveType topology, uint32_t indexCount, bool first);

// Writes vertexCount vertices of the input from firstVertex into a single
// interleaved stream laid out by outChannels, transforming positions as points
// and normals and tangents as directions; other channels are converted/copied.
void TransformBatchVertices(const Matrix4x4f& matrix, const DynamicBatchVertexInput& input, int firstVertex,
                            int vertexCount, uint32_t channels, const ChannelLayout& outChannels, uint32_t outStride,
                            uint8_t* out);

uint32_t LeastCommonMultiple(uint32_t a, uint32_t b);
