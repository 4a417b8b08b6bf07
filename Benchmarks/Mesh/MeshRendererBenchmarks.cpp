// Mesh renderers at scale: render-node preparation of 10,000 mesh renderers (each with its own cut
// piece's mesh) through the type's job callback on 1 and 2 workers, beside a plain loop filling the
// same node records and mesh draw data on one thread; and the transform refresh of 10,000 renderers
// beside a plain loop composing and storing the same world matrices and bounds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/AABBUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawData.h"
#include "Runtime/Graphics/Renderer/MeshFilter.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
constexpr int kRendererCount = 10000;

template <class T> T* Produce()
{
    T* object = static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    object->SetDefaultValues();
    return object;
}

// The process-wide pieces every run shares: the null device and the transform dispatchers, made once.
void PrepareEnvironment()
{
    static GfxDevice* device = []
    {
        GfxDevice* created = CreateGfxDeviceNull();
        CreateTransformChangeDispatch();
        CreateTransformHierarchyChangeDispatch();
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        return created;
    }();
    SetGfxDevice(device);
    SetBackendGfxDevice(device);
}

// Ten thousand pieces on a null device: a game object each with a transform, a filter with its own
// uploaded quad and a renderer in the scene. Each benchmark run builds its own and destroys them at
// its end: another benchmark's registry scope would destroy pieces kept past the run under the
// pointers held here.
struct Pieces
{
    Pieces()
    {
        PrepareEnvironment();
        scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterGameObjectClass();
        RegisterTransformClass();
        RegisterNamedObjectClass();
        RegisterMeshClass();
        RegisterRendererClass();
        RegisterMeshRendererClass();
        RegisterMeshFilterClass();
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        registry->AssignRuntimeTypeIndices();
        GetMessageDispatchTable().Initialize(registry, Object::GetClassTypeRecord());
        registry->CallInitializeCallbacks();
        GetMessageDispatchTable().BuildSupportBits();

        for (int i = 0; i < kRendererCount; ++i)
        {
            Mesh* mesh = Produce<Mesh>();
            const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
            mesh->SetVertices(positions, 4);
            const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
            mesh->SetTriangles(0, triangles, 6);
            mesh->UpdateGPUBuffers();
            GameObject* gameObject = Produce<GameObject>();
            Transform* transform = Produce<Transform>();
            gameObject->AddComponentInternal(transform);
            MeshFilter* filter = Produce<MeshFilter>();
            gameObject->AddComponentInternal(filter);
            MeshRenderer* renderer = Produce<MeshRenderer>();
            gameObject->AddComponentInternal(renderer);
            transform->SetPosition(Vector3f(float(i % 100), float(i / 100), 0));
            transform->SetRotation(Quaternionf(0, 0, 0.38268343f, 0.92387953f));
            gameObject->Activate();
            filter->SetMeshPointer(mesh);
            transform->EnsureHierarchy();
            meshes.push_back(mesh);
            gameObjects.push_back(gameObject);
            renderers.push_back(renderer);
            transforms.push_back(TransformElement{transform->GetHierarchy(), int32_t(transform->GetElementIndex())});
            nodes.push_back(SceneNode(renderer, 0));
            visible.push_back(i);
        }
        GetRendererRegistry()->FlushPending();
        RendererUpdateManager::Get()->UpdateAll(*GetRendererRegistry());
        masks.assign(size_t(kRendererCount), 0);
        bounds.resize(size_t(kRendererCount) * 2);
    }

    ~Pieces()
    {
        // Whole game objects first (their components go with them), then the meshes they drew.
        for (GameObject* gameObject : gameObjects)
            DestroyObjectImmediate(gameObject, true);
        for (Mesh* mesh : meshes)
            DestroyObjectImmediate(mesh, true);
        GetRendererRegistry()->FlushPending();
        delete scope;
    }

    Pieces(const Pieces&) = delete;
    Pieces& operator=(const Pieces&) = delete;

    ObjectRegistryTestScope* scope = nullptr;
    std::vector<Mesh*> meshes;
    std::vector<GameObject*> gameObjects;
    std::vector<MeshRenderer*> renderers;
    std::vector<TransformElement> transforms;
    std::vector<uint64_t> masks;
    std::vector<SceneNode> nodes;
    std::vector<int32_t> visible;
    std::vector<AABB> bounds;
};

// The floor: per renderer the node record from its shared record, the mesh draw data with its two
// references, the callbacks, and the references dropped again as the queue's clean-up would.
void BM_FillMeshNodeRecords(benchmark::State& state)
{
    Pieces pieces;
    std::vector<RenderNode> output(kRendererCount);
    std::vector<MeshDrawData> data(kRendererCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kRendererCount; ++i)
        {
            MeshRenderer& renderer = *pieces.renderers[size_t(pieces.visible[size_t(i)])];
            const BaseRendererData& source = renderer.GetRendererData();
            RenderNode& node = output[size_t(i)];
            node.m_WorldMatrix = source.m_WorldMatrix;
            node.m_PreviousWorldMatrix = source.m_PreviousWorldMatrix;
            node.m_WorldBounds = source.m_WorldBounds;
            node.m_LocalBounds = source.m_LocalBounds;
            node.m_TransformType = source.m_TransformType;
            node.m_SortKey = source.m_SortKey;
            node.m_RendererFlags = source.m_Flags;
            node.m_Renderer = &renderer;
            MeshDrawData::Create(data[size_t(i)], *renderer.GetCachedMesh(), nullptr, 0);
            node.m_CustomData = &data[size_t(i)];
            node.m_DrawCallback = &DrawMeshRenderNode;
            node.m_BatchDrawCallback = &DrawRenderNodeBatch;
            node.m_CleanupCallback = &ReleaseMeshRenderNodeData;
            node.m_BatchingKey[0] = 3;
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
        state.PauseTiming();
        for (MeshDrawData& record : data)
            MeshDrawData::Release(record);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_FillMeshNodeRecords)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The extraction of the same renderers through the mesh renderer's job callback on that many workers.
void BM_PrepareMeshRenderNodes(benchmark::State& state)
{
    Pieces pieces;
    SetJobWorkerCountRequest(int(state.range(0)));
    InitializeJobSystem();
    {
        RenderNodeExtractionSource source;
        source.lists[0] = VisibleRendererList{pieces.visible.data(), kRendererCount, pieces.nodes.data()};
        // A queue keeps its scratch pages until it goes, as a frame's queue does: each run gets a
        // fresh one, filled once beforehand so that its node storage is touched as a queue filled
        // every frame would have it.
        std::optional<RenderNodeQueue> queue;
        int32_t prepared = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            queue.reset();
            queue.emplace(kMemRenderer);
            ExtractRenderNodes(source, 0, *queue);
            queue->ClearKeepingStorage();
            state.ResumeTiming();
            ExtractRenderNodes(source, 0, *queue);
            prepared = queue->GetNodeCount();
        }
        queue.reset();
        state.counters["nodes"] = double(prepared);
    }
    CleanupJobSystem();
    SetJobWorkerCountRequest(-1);
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_PrepareMeshRenderNodes)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The floor: with each renderer known beforehand, its transform's world matrix composed from the
// hierarchy and stored with the previous one and the combined transform type, and the world bounds
// of its local bounds under it stored in the renderer and the registry: the same results, without
// finding the renderers.
void BM_ComposeMatricesAndBounds(benchmark::State& state)
{
    Pieces pieces;
    AABB* registryBounds = GetRendererRegistry()->GetBounds();
    for (auto _ : state)
    {
        for (int i = 0; i < kRendererCount; ++i)
        {
            const TransformElement& element = pieces.transforms[size_t(i)];
            MeshRenderer& renderer = *pieces.renderers[size_t(i)];
            BaseRendererData& data = renderer.GetRendererData();
            const Transform& transform = *element.hierarchy->m_Transforms[element.index];
            Matrix4x4f world;
            transform.GetLocalToWorldMatrix(world);
            data.m_TransformType = int32_t(transform.GetCombinedTransformType());
            data.m_PreviousWorldMatrix = data.m_WorldMatrix;
            data.m_WorldMatrix = world;
            TransformAABB(data.m_LocalBounds, world, data.m_WorldBounds);
            registryBounds[renderer.GetSceneHandle()] = data.m_WorldBounds;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_ComposeMatricesAndBounds)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MeshRendererUpdateTransforms(benchmark::State& state)
{
    Pieces pieces;
    RendererUpdateContext context{GetRendererRegistry()->GetBounds(), 0};
    for (auto _ : state)
    {
        MeshRenderer::UpdateTransforms(&context, pieces.transforms.data(), pieces.masks.data(), kRendererCount);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_MeshRendererUpdateTransforms)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

namespace
{
// For comparison: the same extraction with a job callback that only copies a prepared record per
// renderer, which is what the extraction costs around any callback.
void CopyOneRecord(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource&, const SceneNode* nodes,
                   const int32_t* indices, int32_t count)
{
    static const RenderNode prepared{};
    for (int32_t i = 0; i < count; ++i)
        if (RenderNode* node = block.AddNode(prepared))
            node->m_Renderer = nodes[indices[i]].m_Renderer;
}

void BM_ExtractWithCopyingCallback(benchmark::State& state)
{
    Pieces pieces;
    SetJobWorkerCountRequest(int(state.range(0)));
    InitializeJobSystem();
    RegisterRenderNodeCallbacks(kRendererTypeMesh, &CopyOneRecord, nullptr);
    {
        RenderNodeExtractionSource source;
        source.lists[0] = VisibleRendererList{pieces.visible.data(), kRendererCount, pieces.nodes.data()};
        RenderNodeQueue queue(kMemRenderer);
        for (auto _ : state)
        {
            ExtractRenderNodes(source, 0, queue);
            state.PauseTiming();
            queue.ClearKeepingStorage();
            state.ResumeTiming();
        }
    }
    RegisterRenderNodeCallbacks(kRendererTypeMesh, &MeshRenderer::PrepareRenderNodesJob,
                                &MeshRenderer::PrepareRenderNodesMainThread);
    CleanupJobSystem();
    SetJobWorkerCountRequest(-1);
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_ExtractWithCopyingCallback)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace
