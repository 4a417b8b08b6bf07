#pragma once
// Drawing runs of render nodes that share a material pass: small meshes are
// combined by dynamic batching (transformed on job workers into one chunk),
// everything else is drawn node by node. Nodes are read through small views.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/formats/VertexData.h"

class GfxDevice;

struct RenderNodeSubMesh
{
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t firstVertex = 0; // indices address the mesh's vertices from 0
    uint32_t vertexCount = 0;
};

struct RenderNodeMesh
{
    const VertexData* vertices = nullptr;
    const uint16_t* indices = nullptr;
    const RenderNodeSubMesh* subMeshes = nullptr;
    int subMeshCount = 0;
    bool hasVertexBuffer = true;
    bool hasExtraStreams = false;
};

struct RenderNodeView;
typedef void (*RenderNodeDrawFunc)(const RenderNodeView& node, int subMesh, void* userData);

enum
{
    kTransformTypeNoDynamicBatching = 1 << 2, // mirrored and similar
};

struct RenderNodeView
{
    Matrix4x4f world = Matrix4x4f::identity;
    int transformType = 0;
    const RenderNodeMesh* mesh = nullptr; // null: nothing to batch
    bool staticBatch = false;
    RenderNodeDrawFunc draw = nullptr;
    void* userData = nullptr;
};

struct RenderNodeRunItem
{
    int32_t node;
    int32_t subMesh;
};

struct RenderNodeRun
{
    const RenderNodeRunItem* items = nullptr;
    int count = 0;
    bool dynamicBatchingAllowed = true;
};

enum
{
    kDynamicBatchMaxMeshVertices = 300,
    kDynamicBatchMaxVertexChannelProduct = 900,
    kDynamicBatchMaxIndices = 32000,
    kDynamicBatchMaxVertices = 65535,
    kDynamicBatchMeshesPerJob = 64,
};

bool CanDynamicBatchMesh(const VertexData& vertices, uint32_t channels, int vertexCount);
bool AreLayoutsCompatible(const VertexData& vertices, uint32_t channels, const ChannelLayout& other);
uint32_t FillChannelGaps(uint32_t channels);
// Channels the batch may add when a mesh lacks them (colour by default).
uint32_t GetDynamicBatchAddableChannels();

void DrawRenderNodeRun(GfxDevice& device, const RenderNodeView* nodes, const RenderNodeRun& run, uint32_t channels);
