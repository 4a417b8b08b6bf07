#pragma once
// The camera rendering tests' small renderer on the GLES device: unit quads of one material per
// render node, drawn alone with the batcher's world matrix or, as a run with dynamic batching,
// transformed on the CPU into one buffer.
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/GfxDevice/RenderNodeInstancing.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

// The test renderer's geometry: a unit quad in the xy plane around the origin (positions only).
struct QuadGeometry
{
    GfxDevice* device = nullptr;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    std::vector<GfxBuffer*> batchBuffers; // the batches' vertices and indices, freed with the geometry
    VertexStreamSource stream;
    RenderNodeSubMesh subMesh;
    RenderNodeMesh mesh; // the quad as the instanced path reads it

    static constexpr float kCorners[12] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
    static constexpr uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};

    explicit QuadGeometry(GfxDevice& target) : device(&target)
    {
        vertices = MakeBuffer(kCorners, sizeof(kCorners), kGfxBufferTargetVertex);
        indices = MakeBuffer(kIndices, sizeof(kIndices), kGfxBufferTargetIndex);
        VertexChannelsLayout layout;
        layout.channels[0] = {0, 0, kVertexFormatFloat32, 3};
        declaration = device->GetVertexDeclaration(layout);
        stream = VertexStreamSource{vertices, 12};
        subMesh.indexCount = 6;
        subMesh.vertexCount = 4;
        mesh.subMeshes = &subMesh;
        mesh.subMeshCount = 1;
        mesh.indexBuffer = indices;
        mesh.streams = &stream;
        mesh.streamCount = 1;
        mesh.declaration = declaration;
    }
    ~QuadGeometry()
    {
        device->DeleteBuffer(vertices);
        device->DeleteBuffer(indices);
        for (GfxBuffer* buffer : batchBuffers)
            device->DeleteBuffer(buffer);
    }
    QuadGeometry(const QuadGeometry&) = delete;
    QuadGeometry& operator=(const QuadGeometry&) = delete;

    GfxBuffer* MakeBuffer(const void* data, size_t size, uint32_t target)
    {
        GfxBufferDesc desc;
        desc.size = uint32_t(size);
        desc.target = target;
        return device->CreateBuffer(desc, data, 0);
    }
    void Draw(GfxBuffer* vertexBuffer, GfxBuffer* indexBuffer, int quads)
    {
        const VertexStreamSource stream{vertexBuffer, 12};
        DrawBuffersRange range;
        range.indexCount = uint32_t(6 * quads);
        range.vertexCount = uint32_t(4 * quads);
        range.instanceCount = 1;
        device->DrawBuffers(indexBuffer, &stream, 1, &range, 1, declaration, 1);
    }
};

// The small renderer: one quad per render node, of one material. A node draws alone with the
// world matrix the batcher set; a run of nodes is, where dynamic batching is allowed, transformed
// on the CPU into one buffer and drawn in one call, else drawn node by node.
struct TestQuadRenderer
{
    Vector3f center;
    float size = 1.0f;
    Material* material = nullptr;
    bool batchable = true;
    bool instanceable = false;
    // Set: the node's own property block with this "_Color".
    const ColorRGBA* color = nullptr;

    static void DrawNode(const RenderNodeQueue& queue, uint32_t nodeIndex, int, int32_t)
    {
        QuadGeometry& geometry = *static_cast<QuadGeometry*>(queue.GetNode(int32_t(nodeIndex)).m_CustomData);
        geometry.Draw(geometry.vertices, geometry.indices, 1);
    }
    static void DrawRun(const RenderNodeQueue& queue, const RenderNodeRun& run, int channels)
    {
        QuadGeometry& geometry = *static_cast<QuadGeometry*>(queue.GetNode(run.items[0].node).m_CustomData);
        if (run.instancing != nullptr)
        {
            std::vector<RenderNodeView> views(size_t(run.count));
            std::vector<RenderNodeRunItem> items(size_t(run.count));
            for (int i = 0; i < run.count; ++i)
            {
                const RenderNode& node = queue.GetNode(run.items[i].node);
                views[i].world = node.m_WorldMatrix;
                views[i].transformType = node.m_TransformType;
                views[i].customProperties = node.m_CustomProperties;
                views[i].propertyKey = node.m_InstancingPropertiesHash;
                views[i].drawKey = 1;
                views[i].mesh = &geometry.mesh;
                items[i] = RenderNodeRunItem{i, 0};
            }
            RenderNodeRun instanced = run;
            instanced.items = items.data();
            DrawRenderNodeRunInstanced(*geometry.device, views.data(), instanced);
            return;
        }
        if (!run.dynamicBatchingAllowed)
        {
            for (int i = 0; i < run.count; ++i)
            {
                const RenderNode& node = queue.GetNode(run.items[i].node);
                geometry.device->SetWorldMatrixAndType(node.m_WorldMatrix, node.m_TransformType);
                DrawNode(queue, uint32_t(run.items[i].node), channels, run.items[i].subMesh);
            }
            return;
        }
        std::vector<float> positions;
        std::vector<uint16_t> indices;
        for (int i = 0; i < run.count; ++i)
        {
            const Matrix4x4f& world = queue.GetNode(run.items[i].node).m_WorldMatrix;
            const uint16_t base = uint16_t(positions.size() / 3);
            for (int corner = 0; corner < 4; ++corner)
            {
                const float* local = QuadGeometry::kCorners + corner * 3;
                const Vector3f point = world.MultiplyPoint3(Vector3f(local[0], local[1], local[2]));
                positions.insert(positions.end(), {point.x, point.y, point.z});
            }
            for (uint16_t index : QuadGeometry::kIndices)
                indices.push_back(uint16_t(base + index));
        }
        GfxBuffer* vertexBuffer =
            geometry.MakeBuffer(positions.data(), positions.size() * sizeof(float), kGfxBufferTargetVertex);
        GfxBuffer* indexBuffer =
            geometry.MakeBuffer(indices.data(), indices.size() * sizeof(uint16_t), kGfxBufferTargetIndex);
        geometry.batchBuffers.push_back(vertexBuffer);
        geometry.batchBuffers.push_back(indexBuffer);
        geometry.device->SetWorldMatrixAndType(Matrix4x4f::identity, 0);
        geometry.Draw(vertexBuffer, indexBuffer, run.count);
    }

    // The node the renderer hands the camera, with its material entry (which lives in `entry`).
    void MakeNode(RenderNodeQueue& queue, RenderNodeMaterial& entry, QuadGeometry& geometry) const
    {
        RenderNode& node = queue.GetNode(queue.AddNode());
        Matrix4x4f scale;
        scale.SetScale(Vector3f(size, size, 1.0f));
        Matrix4x4f translate;
        translate.SetTranslate(center);
        node.m_WorldMatrix = translate * scale;
        node.m_WorldBounds = AABB(center, Vector3f(size * 0.5f, size * 0.5f, 0.01f));
        node.m_RendererFlags = 1u | 0x540u;
        node.m_BatchingKey[0] = (batchable ? uint32_t(kRenderNodeKeyBatchable) : 0u) |
                                (instanceable ? uint32_t(kRenderNodeKeyInstanceable) : 0u);
        if (color != nullptr)
        {
            // The queue releases the block with the node. Equal colours give equal hashes.
            ShaderPropertySheet* block = EngineNew<ShaderPropertySheet>(kMemShader, kMemShader);
            FastPropertyName name;
            name.Init("_Color");
            block->SetVector(name.index, Vector4f(color->r, color->g, color->b, color->a), 0);
            node.m_CustomProperties = block;
            const uint32_t hash = 1u + uint32_t(color->r * 255.0f) + (uint32_t(color->g * 255.0f) << 8) +
                                  (uint32_t(color->b * 255.0f) << 16);
            node.m_CustomPropertiesHash = hash;
            node.m_InstancingPropertiesHash = hash;
        }
        entry.m_Material = material;
        entry.m_Shader = material->GetShader();
        entry.m_MaterialData = material->AcquireSharedMaterialData();
        node.m_Materials = &entry;
        node.m_MaterialCount = 1;
        node.m_CustomData = &geometry;
        node.m_DrawCallback = &DrawNode;
        node.m_BatchDrawCallback = &DrawRun;
    }
};
