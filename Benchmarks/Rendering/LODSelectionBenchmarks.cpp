// A camera's LOD computation for 100,000 two-LOD groups through the selection manager, beside a
// plain loop that compares each group's distance value with its two switch values.
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/Renderer/LODSelectionManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Times two ways of choosing LODs for the same pseudo-random groups. Both benchmarks share one
// scene, built on the first call to Scene() and so outside the timed loops, and both take their
// camera values from Camera(). The plain loop copies its reference points and switch values out of
// the manager's own records before timing, so both sides compare against the same thresholds.
constexpr int kGroupCount = 100000;

// Reference points spread over a 400-unit cube around the camera, sizes 1 to 5.
struct GroupScene
{
    GroupScene() : groups(new LODGroupDescription[kGroupCount])
    {
        uint32_t state = 12345u;
        auto next = [&state]
        {
            // The state wraps modulo 2^32, and the fixed seed gives the same groups in each
            // process. Dropping the low 8 bits leaves 24, which a float holds exactly, so the
            // result stays below 1. The first call gives 342300 / 2^24, about 0.0204, and so a
            // first size of about 1.08.
            state = state * 1664525u + 1013904223u;
            return float(state >> 8) / float(1u << 24);
        };
        for (int i = 0; i < kGroupCount; ++i)
        {
            LODGroupDescription& group = groups[i];
            group.size = 1.0f + 4.0f * next();
            group.lodCount = 2;
            group.lods[0].screenRelativeHeight = 0.5f;
            group.lods[1].screenRelativeHeight = 0.1f;
            group.localReferencePoint =
                Vector3f(400.0f * next() - 200.0f, 400.0f * next() - 200.0f, 400.0f * next() - 200.0f);
            manager.AddGroup(group);
        }
    }

    // Declared before the manager, so the descriptions are destroyed after it.
    std::unique_ptr<LODGroupDescription[]> groups;
    LODSelectionManager manager;
};

GroupScene& Scene()
{
    static GroupScene scene;
    return scene;
}

CameraLODParameters Camera()
{
    CameraLODParameters parameters;
    parameters.fieldOfView = 60.0f;
    parameters.cameraPosition = Vector3f(1.0f, 2.0f, 3.0f);
    return parameters;
}

void BM_ComputeCameraLODs(benchmark::State& state)
{
    LODSelectionManager& manager = Scene().manager;
    const CameraLODParameters parameters = Camera();
    // A second apart, across repetitions too: every call recomputes.
    static double now = 1.0;
    for (auto _ : state)
    {
        now += 1.0;
        CameraLODResult result = manager.ComputeCameraLODs(1, parameters, 0.02f, now);
        benchmark::DoNotOptimize(result.masks);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGroupCount);
}
BENCHMARK(BM_ComputeCameraLODs)->Unit(benchmark::kMicrosecond);

// The same choice over packed positions and switch values.
void BM_PlainDistanceCompareLoop(benchmark::State& state)
{
    struct Packed
    {
        Vector3f point;
        float switch0;
        float switch1;
    };
    std::vector<Packed> packed(kGroupCount);
    GroupScene& scene = Scene();
    for (int i = 0; i < kGroupCount; ++i)
    {
        // Slot i takes record i + 1, so records 1 to 100,000 are read.
        const LODGroupRecord& record = scene.manager.GetRecord(i + 1);
        packed[i] = Packed{record.referencePoint, record.switchValues[0], record.switchValues[1]};
    }
    std::vector<uint8_t> masks(kGroupCount);
    const CameraLODParameters parameters = Camera();
    for (auto _ : state)
    {
        // For 60 degrees this is 2 * tan(30 degrees), about 1.155, so a group 10 units away
        // compares with 11.55.
        const float k = 2.0f * std::tan(parameters.fieldOfView / 360.0f * 2.0f * float(M_PI) * 0.5f);
        for (int i = 0; i < kGroupCount; ++i)
        {
            const float c = k * Magnitude(parameters.cameraPosition - packed[i].point);
            // The first match wins: 1 for the first LOD, 2 for the second, 0 once the value
            // reaches both switch values.
            masks[i] = c < packed[i].switch0 ? 1 : (c < packed[i].switch1 ? 2 : 0);
        }
        benchmark::DoNotOptimize(masks.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGroupCount);
}
BENCHMARK(BM_PlainDistanceCompareLoop)->Unit(benchmark::kMicrosecond);
} // namespace
