// Per-camera light culling of 10,000 point and spot lights (about half on screen) without a job system
// (the whole work on one thread) and on 1 and 4 workers,
// beside a plain loop of the sphere test and the projected bounds of the visible ones; and the light
// manager's transform processing of 10,000 moved lights whose records a job holds, beside a loop that
// copies and recomputes the same records.
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Math/FrustumUtility.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/TestSupport/LightWorld.h"

#include "Benchmarks/Lighting/LightingBenchmarkRandom.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int kLightCount = 10000;

LightCullingCamera MakeCamera()
{
    LightCullingCamera camera;
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 500.0f);
    Matrix4x4f worldToCamera;
    worldToCamera.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    camera.eyeWorldToClip[0] = camera.eyeWorldToClip[1] = projection * worldToCamera;
    ExtractProjectionPlanes(camera.eyeWorldToClip[0], camera.cullingPlanes);
    camera.farDistance = 500.0f;
    camera.shadowDistance = 150.0f;
    return camera;
}

// 10,000 lights, a third of them spots, spread over a wide box in front of and around the camera so
// that about half of them reach into the view.
struct LightScene
{
    std::unique_ptr<LightWorld> world;
    std::vector<Light*> lights;
    LightCullingCamera camera = MakeCamera();

    LightScene() : world(new LightWorld())
    {
        RandomStream random{77};
        for (int i = 0; i < kLightCount; ++i)
        {
            const Vector3f position(random.Next(-250, 250), random.Next(-60, 60), random.Next(-100, 400));
            Light* light = LightWorld::NewLight(i % 3 == 0 ? kLightSpot : kLightPoint, position);
            light->SetRange(random.Next(1.0f, 12.0f));
            lights.push_back(light);
        }
        GetLightManager()->ProcessTransformChanges();
    }
};

LightScene& GetScene()
{
    static LightScene* scene = new LightScene();
    return *scene;
}

void RunWithWorkers(benchmark::State& state, void (*body)(benchmark::State&))
{
    const int workers = int(state.range(0));
    if (workers > 0)
        CreateJobSystem("Orvix Job System", "Worker Thread", workers);
    body(state);
    if (workers > 0)
        DestroyJobSystem();
}

void CullingPassBody(benchmark::State& state)
{
    LightScene& scene = GetScene();
    ActiveLights output;
    LightCullingPass pass;
    size_t entries = 0;
    for (auto _ : state)
    {
        pass.Schedule(scene.camera, output);
        pass.Wait();
        entries = output.lights.size();
        output.Clear();
    }
    state.counters["entries"] = double(entries);
    state.SetItemsProcessed(state.iterations() * kLightCount);
}

void BM_LightCullingPass(benchmark::State& state)
{
    RunWithWorkers(state, &CullingPassBody);
}
BENCHMARK(BM_LightCullingPass)->Arg(0)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The pass's main-thread gather on its own: the walk of the manager's list of 10,000 lights, their
// relevance tests and the retained records. With argument 0 the list and the records stay warm in the
// caches from round to round; with 1 a sweep of a buffer larger than the caches comes first (outside
// the timing), as inside the pass, where the jobs' work and the entries push them out.
void BM_LightCullingGather(benchmark::State& state)
{
    LightScene& scene = GetScene();
    const bool cold = state.range(0) != 0;
    std::vector<uint8_t> sweep(cold ? 64u << 20 : 0u);
    dynamic_array<Light*> directional(kMemTempAlloc);
    dynamic_array<LightCullingPass::LocalLight> local(kMemTempAlloc);
    uint8_t stamp = 0;
    for (auto _ : state)
    {
        if (cold)
        {
            state.PauseTiming();
            ++stamp;
            for (size_t i = 0; i < sweep.size(); i += 64)
                sweep[i] = stamp;
            benchmark::ClobberMemory();
            state.ResumeTiming();
        }
        GatherLightsForCamera(scene.camera, directional, local);
        benchmark::DoNotOptimize(local.data());
        state.PauseTiming();
        for (LightCullingPass::LocalLight& light : local)
            light.record->Release();
        local.clear();
        directional.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLightCount);
}
BENCHMARK(BM_LightCullingGather)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The reference: the sphere test of every light and the projected bounds of the visible ones.
void BM_LightCullingReferenceLoop(benchmark::State& state)
{
    LightScene& scene = GetScene();
    OptimizedPlanes planes[2];
    const int padded = PrepareOptimizedFrustumPlanes(scene.camera.cullingPlanes, planes);
    std::vector<Sphere> spheres;
    std::vector<const SharedLightData*> records;
    for (Light* light : scene.lights)
    {
        const SharedLightData& record = light->GetSharedLightData();
        const float radius = record.m_Type == kLightSpot ? record.m_Range * record.m_SpotInverseCosine : record.m_Range;
        spheres.push_back(Sphere(record.m_LocalToWorld.GetPosition(), radius));
        records.push_back(&record);
    }
    int visible = 0;
    for (auto _ : state)
    {
        visible = 0;
        for (size_t i = 0; i < spheres.size(); ++i)
        {
            if (!IntersectSphereOptimizedPlanes(spheres[i], planes, padded))
                continue;
            Rectf rects[kMaxLightCullingEyes];
            benchmark::DoNotOptimize(ComputeLightScreenRects(scene.camera, *records[i], rects));
            ++visible;
        }
    }
    state.counters["visible"] = double(visible);
    state.SetItemsProcessed(state.iterations() * kLightCount);
}
BENCHMARK(BM_LightCullingReferenceLoop)->Unit(benchmark::kMicrosecond);

// Every light moved and its record held (as a culling job holds it), so processing copies each record.
void MoveAndHold(LightScene& scene, std::vector<SharedLightData*>& held, float offset)
{
    held.clear();
    for (Light* light : scene.lights)
    {
        Transform* transform = light->GetTransformPtr();
        transform->SetPosition(transform->GetPosition() + Vector3f(offset, 0.0f, 0.0f));
        SharedLightData* record = light->GetSharedLightDataPtr();
        record->Retain();
        held.push_back(record);
    }
}

// Outside the timing: the lights moved back or forth and their records held.
void StartRound(benchmark::State& state, LightScene& scene, std::vector<SharedLightData*>& held, float& offset)
{
    state.PauseTiming();
    MoveAndHold(scene, held, offset);
    offset = -offset;
    state.ResumeTiming();
}

void ReleaseHeld(std::vector<SharedLightData*>& held)
{
    for (SharedLightData* record : held)
        record->Release();
    held.clear();
}

void BM_ProcessTransformChanges(benchmark::State& state)
{
    LightScene& scene = GetScene();
    std::vector<SharedLightData*> held;
    float offset = 0.01f;
    for (auto _ : state)
    {
        StartRound(state, scene, held, offset);
        GetLightManager()->ProcessTransformChanges();
        state.PauseTiming();
        ReleaseHeld(held);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLightCount);
}
BENCHMARK(BM_ProcessTransformChanges)->Unit(benchmark::kMicrosecond);

// The reference: a copy of each held record, its matrices from the transform and its derived values.
void BM_CopyAndRecomputeReference(benchmark::State& state)
{
    LightScene& scene = GetScene();
    std::vector<SharedLightData*> held;
    std::vector<SharedLightData*> copies(scene.lights.size(), nullptr);
    float offset = 0.01f;
    for (auto _ : state)
    {
        StartRound(state, scene, held, offset);
        for (size_t i = 0; i < scene.lights.size(); ++i)
        {
            SharedLightData* copy = SharedLightData::Copy(*held[i]);
            copy->UpdateMatrices(*scene.lights[i]->GetTransformPtr());
            copy->UpdateDerivedData();
            copies[i] = copy;
        }
        state.PauseTiming();
        for (SharedLightData*& copy : copies)
        {
            copy->Release();
            copy = nullptr;
        }
        // The manager's own pass runs outside the timing, so the next round starts from the same state.
        GetLightManager()->ProcessTransformChanges();
        ReleaseHeld(held);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLightCount);
}
BENCHMARK(BM_CopyAndRecomputeReference)->Unit(benchmark::kMicrosecond);
} // namespace
