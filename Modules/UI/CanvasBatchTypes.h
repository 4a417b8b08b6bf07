#pragma once
// The records a canvas rebuild passes from job to job (batch items, draw records) and what it leaves
// for drawing (batches and sub-batches). Items and draw records hold counted geometry references.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/SubMesh.h"

class SharedGeometry;
class ShaderPropertySheet;

namespace UI
{
// Extra vertex channels of a canvas's batch geometry.
enum CanvasShaderChannels : int32_t
{
    kCanvasChannelTexCoord1 = 1,
    kCanvasChannelTexCoord2 = 2,
    kCanvasChannelTexCoord3 = 4,
    kCanvasChannelNormal = 8,
    kCanvasChannelTangent = 16,
};

// The vertex size of the batch geometry for a channel flag word.
int32_t GetCanvasVertexStride(int32_t channelFlags);
// The vertex-format channel mask (1 position, 2 normal, 4 colour, 8 coordinate 0, 16/32/64
// coordinates 1 to 3, 128 tangent).
uint32_t GetCanvasChannelMask(int32_t channelFlags);

struct CanvasBatchItem
{
    int32_t materialID = 0;
    int32_t mainTextureID = 0;
    int32_t alphaTextureID = 0;
    Vector4f mainTexelSize;
    SharedGeometry* geometry = nullptr; // counted
    SubMesh subMesh;
    int32_t itemIndex = 0;
    Matrix4x4f transform;
    Vector4f rectKey;    // (min.x, min.y, -max.x, -max.y)
    Vector4f reverseKey; // (max.x, max.y, -min.x, -min.y)
    float canvasBounds[6] = {};
    ColorRGBA color;
    float inheritedAlpha = 1.0f;
    Vector4f clipRect; // x, y, width, height
    bool mainTextureIsAlpha8 = false;
    bool rectClipping = false;
    bool nestedMarker = false;
    bool flat = true;
    bool valid = false;
};

// What the depth test and sort read of a batch item, packed into one cache line so that the sort
// walks a small array instead of the items.
struct CanvasSortItem
{
    Vector4f rectKey;
    Vector4f reverseKey;
    Vector4f clipRect;
    int32_t materialID;
    int32_t mainTextureID;
    bool mainTextureIsAlpha8;
    bool rectClipping;
    bool nestedMarker;
    bool flat;
};

struct CanvasDrawRecord
{
    SharedGeometry* geometry = nullptr; // counted
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t firstIndexByte = 0;
    int32_t indexCount = 0;
    Matrix4x4f transform;
    ColorRGBA color;
    int32_t baseVertex = 0;
    bool emit = false;
};

struct CanvasBatch
{
    int32_t nestedMarker = 0;
    int32_t materialID = 0;
    int32_t firstSubBatch = 0;
    int32_t subBatchCount = 0;
};

struct CanvasSubBatch
{
    ShaderPropertySheet* properties = nullptr; // counted
    DrawBuffersRange range;
};
} // namespace UI
