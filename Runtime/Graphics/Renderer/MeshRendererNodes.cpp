// Mesh renderers as render nodes: the job and main-thread preparation, the node added on request,
// and the node callbacks that draw from the node's mesh data and release it.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshDrawData.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
constexpr uint32_t kStaticBatchKey = 1;
constexpr uint32_t kDynamicBatchKey = 3;

bool NeedsUpload(const Mesh* mesh)
{
    return mesh != nullptr && (mesh->GetStateFlags() & (Mesh::kVertexDataChanged | Mesh::kIndexDataChanged)) != 0;
}

MeshRenderer& RendererOf(const SceneNode& node)
{
    return static_cast<MeshRenderer&>(*static_cast<BaseRenderer*>(node.m_Renderer));
}

// One item of a batched run: the node's mesh as the device's batching reads it.
struct BatchItemMesh
{
    RenderNodeMesh mesh;
    MeshDrawBuffers buffers;
    size_t firstSubMesh = 0;
    const MeshDrawData* data = nullptr;
    uint32_t channels = 0;
};

// One sub-mesh of a node's mesh data with the current pass; false when there is nothing to draw.
bool DrawMeshDataSubMesh(const MeshDrawData& data, uint32_t channels, int32_t subMesh,
                         const ShaderPropertySheet* properties)
{
    MeshDrawBuffers buffers;
    MeshDrawRange range;
    if (!MeshDrawData::GetSubMeshDrawRange(data, channels, subMesh, buffers, range, false))
        return false;
    GfxDevice& device = GetGfxDevice();
    if (properties != nullptr)
        device.SetShaderPropertiesShared(*properties);
    const DrawBuffersRange deviceRange = MakeDrawBuffersRange(range);
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &deviceRange, 1, buffers.declaration,
                       1);
    return true;
}

// A node of the run that the device's batching draws alone (its world matrix and the run's
// properties are set already).
void DrawBatchedNode(const RenderNodeView& view, int subMesh, void* userData)
{
    (void)view;
    const BatchItemMesh& item = *static_cast<const BatchItemMesh*>(userData);
    if (item.data != nullptr)
        DrawMeshDataSubMesh(*item.data, item.channels, subMesh, nullptr);
}
} // namespace

bool MeshRenderer::AttachMeshData(RenderNode& node, PagedList& scratch)
{
    void* memory = scratch.Allocate(int32_t(sizeof(MeshDrawData)));
    if (memory == nullptr)
        return false;
    AttachMeshData(node, memory);
    return true;
}

void MeshRenderer::AttachMeshData(RenderNode& node, void* memory)
{
    MeshDrawData* data = new (memory) MeshDrawData();
    MeshDrawData::Create(*data, *m_CachedMesh, m_CachedAdditionalVertexStreams, GetInstanceID());
    node.m_CustomData = data;
    node.m_RenderCallback = nullptr;
    node.m_DrawCallback = &DrawMeshRenderNode;
    node.m_AlternativeDrawCallback = nullptr;
    node.m_BatchDrawCallback = &DrawRenderNodeBatch;
    node.m_CleanupCallback = &ReleaseMeshRenderNodeData;
}

void MeshRenderer::PrepareRenderNodesJob(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                                         const SceneNode* nodes, const int32_t* indices, int32_t count)
{
    // Each renderer's record, its game object, its mesh and the mesh's two counts are read from
    // memory that is rarely in a near cache, one behind the other. They are fetched ahead in three
    // steps (renderers furthest ahead, then the game objects and meshes of renderers fetched
    // earlier, then the counts of meshes fetched earlier), so that the misses of many renderers
    // overlap instead of following each other. (Written out here: the compiler drops a prefetch
    // inlined from a helper.)
    constexpr int32_t kAhead = 4;
    for (int32_t i = 0; i < count; ++i)
    {
        if (i + 3 * kAhead < count)
        {
            const SceneNode& ahead = nodes[indices[i + 3 * kAhead]];
            if (ahead.m_Renderer != nullptr)
            {
                // From the object's start (the node points at its scene-renderer part within it).
                const char* object = reinterpret_cast<const char*>(&RendererOf(ahead));
                for (size_t line = 0; line < sizeof(MeshRenderer); line += 64)
                    __builtin_prefetch(object + line);
            }
        }
        if (i + 2 * kAhead < count)
        {
            const SceneNode& ahead = nodes[indices[i + 2 * kAhead]];
            if (ahead.m_Renderer != nullptr && !ahead.IsPendingRemoval())
            {
                const MeshRenderer& renderer = RendererOf(ahead);
                // The game object's layer follows its component list.
                if (const GameObject* gameObject = renderer.GetGameObjectPtr())
                    __builtin_prefetch(&gameObject->GetComponentList() + 1);
                if (const Mesh* mesh = renderer.m_CachedMesh)
                {
                    __builtin_prefetch(mesh->GetReferencesAddress());
                    __builtin_prefetch(mesh->GetStateFlagsAddress());
                }
            }
        }
        if (i + kAhead < count)
        {
            const SceneNode& ahead = nodes[indices[i + kAhead]];
            if (ahead.m_Renderer != nullptr && !ahead.IsPendingRemoval())
            {
                if (const Mesh* mesh = RendererOf(ahead).m_CachedMesh)
                {
                    __builtin_prefetch(mesh->GetSharedData().GetRefCountAddress(), 1);
                    __builtin_prefetch(mesh->GetMeshBuffersRecord().GetRefCountAddress(), 1);
                }
            }
        }
        const SceneNode& entry = nodes[indices[i]];
        if (entry.IsPendingRemoval() || entry.m_Renderer == nullptr)
            continue;
        MeshRenderer& renderer = RendererOf(entry);
        if (renderer.m_CachedMesh == nullptr)
            continue;
        // Uploads happen on the main thread only.
        if (NeedsUpload(renderer.m_CachedMesh) || NeedsUpload(renderer.m_CachedAdditionalVertexStreams))
        {
            block.AddPendingItem(entry);
            continue;
        }
        RenderNode* node = nullptr;
        void* memory = nullptr;
        const CheckedNodeResult made = AddCheckedRenderNode(renderer, block, entry, source.GetLODFade(entry),
                                                            int32_t(sizeof(MeshDrawData)), node, memory);
        if (made == kCheckedNodeBlockFull)
            return;
        if (made != kCheckedNodeMade)
            continue;
        renderer.AttachMeshData(*node, memory);
        node->m_BatchingKey[0] = node->m_SubMeshCount != 0 ? kStaticBatchKey : kDynamicBatchKey;
    }
}

void MeshRenderer::PrepareRenderNodesMainThread(RenderNodeQueue& queue, const RenderNodeExtractionSource& source,
                                                const RenderNodePendingItem* items, int32_t itemCount)
{
    for (int32_t i = 0; i < itemCount; ++i)
    {
        const SceneNode& entry = *items[i].node;
        if (entry.m_Renderer == nullptr)
            continue;
        MeshRenderer& renderer = RendererOf(entry);
        if (renderer.m_CachedMesh == nullptr)
            continue;
        if (NeedsUpload(renderer.m_CachedMesh))
            renderer.m_CachedMesh->UpdateGPUBuffers();
        if (NeedsUpload(renderer.m_CachedAdditionalVertexStreams))
            renderer.m_CachedAdditionalVertexStreams->UpdateGPUBuffers();
        const int32_t index = queue.AddNode();
        if (index < 0)
            return;
        RenderNode& node = queue.GetNode(index);
        InitRenderNode(renderer, node, source.GetLODFade(entry));
        PrepareRenderNodeTransform(renderer, node);
        PagedList& scratch = queue.GetMainThreadScratch();
        if (!AddMaterialsToNode(renderer, scratch, node) || !renderer.AttachMeshData(node, scratch))
        {
            BaseRenderer::DropNodeReferences(node);
            node = RenderNode();
            queue.SetNodeCount(index);
            continue;
        }
        node.m_BatchingKey[0] = node.m_SubMeshCount != 0 ? kStaticBatchKey : kDynamicBatchKey;
    }
}

int32_t MeshRenderer::FlattenToRenderNode(RenderNodeQueue& queue, float lodFade)
{
    if (m_CachedMesh == nullptr)
        return -1;
    if (NeedsUpload(m_CachedMesh))
        m_CachedMesh->UpdateGPUBuffers();
    const int32_t index = Renderer::FlattenToRenderNode(queue, lodFade);
    if (index < 0)
        return -1;
    RenderNode& node = queue.GetNode(index);
    if (!AttachMeshData(node, queue.GetMainThreadScratch()))
    {
        BaseRenderer::DropNodeReferences(node);
        node = RenderNode();
        queue.SetNodeCount(index);
        return -1;
    }
    return index;
}

void DrawMeshRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, int channels, int32_t subMeshIndex)
{
    const RenderNode& node = queue.GetNode(int32_t(nodeIndex));
    if (const MeshDrawData* data = static_cast<const MeshDrawData*>(node.m_CustomData))
        DrawMeshDataSubMesh(*data, uint32_t(channels), subMeshIndex, node.m_CustomProperties);
}

void DrawRenderNodeBatch(const RenderNodeQueue& queue, const RenderNodeRun& run, int channels)
{
    if (run.count <= 0 || run.items == nullptr)
        return;
    // The device's batching reads nodes through views numbered by the items' positions. The lists
    // are kept per thread (render jobs draw runs in parallel), so that a steady frame's runs allocate
    // nothing; nothing drawn here comes back into this function.
    thread_local std::vector<BatchItemMesh> meshes;
    thread_local std::vector<RenderNodeView> views;
    thread_local std::vector<RenderNodeRunItem> items;
    thread_local std::vector<RenderNodeSubMesh> subMeshes;
    meshes.assign(size_t(run.count), BatchItemMesh());
    views.assign(size_t(run.count), RenderNodeView());
    items.resize(size_t(run.count));
    subMeshes.clear();
    for (int i = 0; i < run.count; ++i)
    {
        const RenderNode& node = queue.GetNode(run.items[i].node);
        const MeshDrawData* data = static_cast<const MeshDrawData*>(node.m_CustomData);
        BatchItemMesh& item = meshes[size_t(i)];
        item.firstSubMesh = subMeshes.size();
        items[size_t(i)] = RenderNodeRunItem{i, run.items[i].subMesh};
        RenderNodeView& view = views[size_t(i)];
        view.world = node.m_WorldMatrix;
        view.transformType = node.m_TransformType;
        view.customProperties = node.m_CustomProperties;
        view.lodFade = node.m_LODFade;
        view.propertyKey = node.m_InstancingPropertiesHash;
        view.draw = &DrawBatchedNode;
        view.userData = &item;
        item.data = data;
        item.channels = uint32_t(channels);
        if (data == nullptr || !MeshDrawData::GetMeshBuffers(*data, uint32_t(channels), item.buffers, false))
            continue;
        const SharedGeometry& geometry = *data->geometry;
        const size_t subMeshCount = geometry.m_SubMeshes.size();
        if (subMeshCount == 0)
            continue;
        // An index past the last sub-mesh draws the last one, as a node drawn alone does.
        if (uint32_t(items[size_t(i)].subMesh) >= subMeshCount)
            items[size_t(i)].subMesh = int32_t(subMeshCount - 1);
        for (const SubMesh& source : geometry.m_SubMeshes)
        {
            RenderNodeSubMesh sub;
            sub.firstIndex = source.firstByte / 2;
            sub.indexCount = source.indexCount;
            sub.topology = GfxPrimitiveType(source.topology);
            sub.firstVertex = source.firstVertex;
            sub.vertexCount = source.vertexCount;
            sub.triangleFirstIndex = source.triangleListFirstByte / 2;
            sub.triangleIndexCount = source.triangleListIndexCount;
            subMeshes.push_back(sub);
        }
        RenderNodeMesh& mesh = item.mesh;
        const VertexData& vertices = geometry.m_VertexData;
        mesh.vertices = vertices.GetDataPtr() != nullptr ? &vertices : nullptr;
        mesh.indices =
            geometry.m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(geometry.m_IndexBuffer.data());
        mesh.subMeshCount = int(subMeshCount);
        mesh.hasVertexBuffer = data->buffers->vertexFormat != nullptr;
        mesh.hasExtraStreams = data->additionalBuffers != nullptr;
        mesh.indexBuffer = item.buffers.indexBuffer;
        mesh.streams = item.buffers.streams;
        mesh.streamCount = item.buffers.streamCount;
        mesh.declaration = item.buffers.declaration;
        view.mesh = &mesh;
        view.staticBatch = node.m_SubMeshCount != 0;
        // Static batches of one combined mesh share its buffers.
        view.staticBatchIndex = int(reinterpret_cast<uintptr_t>(data->buffers) >> 4);
        // Instanced draws share one mesh's geometry.
        view.drawKey = uint32_t(reinterpret_cast<uintptr_t>(data->geometry) >> 4);
    }
    // The sub-mesh list is complete only now: point each mesh at its part.
    for (BatchItemMesh& item : meshes)
        if (item.mesh.subMeshCount > 0)
            item.mesh.subMeshes = subMeshes.data() + item.firstSubMesh;
    RenderNodeRun local = run;
    local.items = items.data();
    DrawRenderNodeRun(GetGfxDevice(), views.data(), local, uint32_t(channels));
}

void ReleaseMeshRenderNodeData(RenderNode& node)
{
    if (MeshDrawData* data = static_cast<MeshDrawData*>(node.m_CustomData))
        MeshDrawData::Release(*data);
    node.m_CustomData = nullptr;
}

void ReleaseMeshRenderNodeData(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    ReleaseMeshRenderNodeData(queue.GetNode(int32_t(nodeIndex)));
}
