// One camera's scene render loop over 10,000 visible nodes of 100 materials on the null device (the
// lists, the forward loop for the opaque and the transparent ones, the fixed tail), with no job
// workers and on 4 workers (main-thread time), and with reflection probes on but none culled (as the
// player's cameras have them); beside a plain loop of the same device calls: the camera's clear, each
// material's pass once, each node's world matrix and its draw.
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

#include <benchmark/benchmark.h>

#include "Benchmarks/Rendering/NodeGridScene.h"

#include <vector>

namespace
{
constexpr int kNodeCount = 10000;
constexpr int kMaterialCount = 100;

Vector2f LoopBenchmarkScreenSize()
{
    return Vector2f(1280.0f, 720.0f);
}

void DrawNodeOnce(const RenderNodeQueue&, uint32_t, int, int32_t)
{
    GetGfxDevice().DrawNullGeometry(kPrimitiveTriangles, 3, 1);
}

// The runtime statics, the shader and material classes, a camera without a game object (the render
// is an explicit one), 100 materials of one-pass shaders and the camera's shared render data with
// one node per visible renderer, a grid in front of the camera; node i draws with material i % 100.
class SceneLoopWorld
{
public:
    explicit SceneLoopWorld(bool reflectionProbes = false)
        : m_Statics(), m_Scope(&RegisterComponentClass, &RegisterBehaviourClass, &RegisterCameraClass)
    {
        SetGfxDevice(&m_Device);
        InitializeGlobalPassState();
        CameraHooks hooks;
        hooks.screenSize = &LoopBenchmarkScreenSize;
        m_PreviousHooks = SetCameraHooks(hooks);
        m_Camera = static_cast<Camera*>(Object::Produce(Camera::GetClassTypeRecord(), Camera::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        m_Camera->SetDefaultValues();
        m_Camera->SetClearFlags(Camera::kClearSolidColor);

        for (int m = 0; m < kMaterialCount; ++m)
        {
            Shader* shader = m_Scope.MakeShader("Benchmark/Loop", {}, {MaterialTestScope::Pass()});
            m_Materials.push_back(m_Scope.Create(shader));
        }
        m_Shared = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);
        FillNodeGrid(m_Shared->m_NodeQueue, m_Entries, m_Materials, kNodeCount, 100, &DrawNodeOnce);
        // As a player's cameras have it: a probe manager whose copy of the culled probes is empty.
        m_Shared->m_HasReflectionProbes = reflectionProbes;
    }
    ~SceneLoopWorld()
    {
        m_Shared->Release();
        DestroyAndFreeObject(m_Camera);
        SetCameraHooks(m_PreviousHooks);
        CleanupGlobalPassState();
        SetGfxDevice(nullptr);
    }
    SceneLoopWorld(const SceneLoopWorld&) = delete;
    SceneLoopWorld& operator=(const SceneLoopWorld&) = delete;

    // One camera render's loop: its context made and released around it, as the camera does.
    size_t RenderOnce()
    {
        ImageFilterLists& holder = m_Camera->GetImageFilterLists();
        RenderLoopContext* context = CreateRenderLoopContext(*m_Camera, m_Shared, holder);
        RenderSceneLoop(holder, kRenderingPathForward, m_Results, nullptr, 0);
        const size_t objects = context->m_OpaqueObjects.size() + context->m_TransparentObjects.size();
        ReleaseRenderLoopContext(holder);
        return objects;
    }

    // The device calls the loop makes for the same nodes, in material order, without a loop around
    // them.
    void DrawPlainly()
    {
        m_Camera->Clear(false);
        PassContext& passContext = *GetGlobalPassContext();
        const RenderNodeQueue& queue = m_Shared->m_NodeQueue;
        GfxDevice& device = GetGfxDevice();
        for (int m = 0; m < kMaterialCount; ++m)
        {
            m_Materials[size_t(m)]->SetPass(0, passContext);
            for (int i = m; i < kNodeCount; i += kMaterialCount)
            {
                const RenderNode& node = queue.GetNode(i);
                device.SetWorldMatrix(node.m_WorldMatrix);
                node.m_DrawCallback(queue, uint32_t(i), 0, 0);
            }
        }
    }

private:
    struct Statics
    {
        Statics() { RegisterRuntimeInitializeAndCleanup::ExecuteInitializations(); }
        ~Statics() { RegisterRuntimeInitializeAndCleanup::ExecuteCleanup(); }
    };
    Statics m_Statics;
    MaterialTestScope m_Scope;
    GfxDeviceNull m_Device;
    CameraHooks m_PreviousHooks;
    Camera* m_Camera = nullptr;
    std::vector<Material*> m_Materials;
    std::vector<RenderNodeMaterial> m_Entries;
    CullResultsSharedData* m_Shared = nullptr;
    CullResults m_Results;
};

void RunSceneLoop(benchmark::State& state, int workers, bool reflectionProbes = false)
{
    JobWorkersTestScope jobs(workers);
    SceneLoopWorld world(reflectionProbes);
    size_t objects = 0;
    for (auto _ : state)
    {
        objects = world.RenderOnce();
        benchmark::DoNotOptimize(objects);
    }
    state.counters["objects"] = double(objects);
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}

// No job system: every job runs at once on the main thread.
void BM_SceneRenderLoop_OneJob(benchmark::State& state)
{
    RunSceneLoop(state, 0);
}
BENCHMARK(BM_SceneRenderLoop_OneJob)->Unit(benchmark::kMicrosecond);

// The same with reflection probes on and none culled: every node takes the default blend.
void BM_SceneRenderLoop_OneJob_NoProbeCulled(benchmark::State& state)
{
    RunSceneLoop(state, 0, true);
}
BENCHMARK(BM_SceneRenderLoop_OneJob_NoProbeCulled)->Unit(benchmark::kMicrosecond);

// CPU time here is the main thread's alone.
void BM_SceneRenderLoop_FourWorkers_MainThread(benchmark::State& state)
{
    RunSceneLoop(state, 4);
}
BENCHMARK(BM_SceneRenderLoop_FourWorkers_MainThread)->Unit(benchmark::kMicrosecond);

void BM_PlainDeviceCalls_SameNodes(benchmark::State& state)
{
    SceneLoopWorld world;
    for (auto _ : state)
        world.DrawPlainly();
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_PlainDeviceCalls_SameNodes)->Unit(benchmark::kMicrosecond);
} // namespace
