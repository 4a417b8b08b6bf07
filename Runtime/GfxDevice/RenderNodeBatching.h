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
    // The same geometry as a triangle list (for quads and strips drawn without tessellation).
    uint32_t triangleFirstIndex = 0;
    uint32_t triangleIndexCount = 0;
};

struct RenderNodeMesh
{
    const VertexData* vertices = nullptr;
    const uint16_t* indices = nullptr;
    const RenderNodeSubMesh* subMeshes = nullptr;
    int subMeshCount = 0;
    bool hasVertexBuffer = true;
    bool hasExtraStreams = false;
    // Device buffers, used where the mesh is drawn from them directly (static batches).
    GfxBuffer* indexBuffer = nullptr;
    const VertexStreamSource* streams = nullptr;
    int streamCount = 0;
    VertexDeclaration* declaration = nullptr;
};

struct RenderNodeView;
typedef void (*RenderNodeDrawFunc)(const RenderNodeView& node, int subMesh, void* userData);

enum
{
    kTransformTypeOddNegativeScale = 1 << 2, // mirrored: winding flips
    kTransformTypeNoDynamicBatching = kTransformTypeOddNegativeScale,
};

struct RenderNodeView
{
    Matrix4x4f world = Matrix4x4f::identity;
    int transformType = 0;
    const RenderNodeMesh* mesh = nullptr; // null: nothing to batch
    bool staticBatch = false;
    int staticBatchIndex = 0;
    const ShaderPropertySheet* customProperties = nullptr;
    // Instanced drawing: nodes with equal draw keys share a draw, equal property keys a property block.
    uint32_t drawKey = 0;
    uint32_t propertyKey = 0;
    float lodFade = 0.0f;
    Vector4f spriteColor = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    bool spriteFlipX = false;
    bool spriteFlipY = false;
    RenderNodeDrawFunc draw = nullptr;
    void* userData = nullptr;
};

struct RenderNodeRunItem
{
    int32_t node;
    int32_t subMesh;
};

struct RenderNodeInstancing;

struct RenderNodeRun
{
    const RenderNodeRunItem* items = nullptr;
    int count = 0;
    bool dynamicBatchingAllowed = true;
    // Clear while the nodes are recorded from several threads: a run may not share one chunk then.
    bool sharedBuffersAllowed = true;
    // The applied pass draws its nodes instanced (with or without an instancing state).
    bool instanced = false;
    int instanceFactor = 1;
    const RenderNodeInstancing* instancing = nullptr; // set: drawn instanced where the device supports it
};

enum
{
    kDynamicBatchMaxMeshVertices = 300,
    kDynamicBatchMaxVertexChannelProduct = 900,
    kDynamicBatchMaxIndices = 32000,
    kDynamicBatchMaxVertices = 65535,
    kDynamicBatchMeshesPerJob = 64,
    kStaticBatchMaxIndices = 0x60000,
};

bool CanDynamicBatchMesh(const VertexData& vertices, uint32_t channels, int vertexCount);
bool AreLayoutsCompatible(const VertexData& vertices, uint32_t channels, const ChannelLayout& other);
uint32_t FillChannelGaps(uint32_t channels);
// Channels the batch may add when a mesh lacks them (colour by default).
uint32_t GetDynamicBatchAddableChannels();

// The draw range of a sub-mesh's own indices (one instance, from vertex 0).
DrawBuffersRange MakeSubMeshRange(const RenderNodeSubMesh& sub);

// Draws items of nodes that share one static batch (one index and vertex buffer) with merged ranges.
void DrawStaticBatch(GfxDevice& device, const RenderNodeView* nodes, const RenderNodeRunItem* items, int count,
                     int instanceFactor);

void DrawRenderNodeRun(GfxDevice& device, const RenderNodeView* nodes, const RenderNodeRun& run, uint32_t channels);
