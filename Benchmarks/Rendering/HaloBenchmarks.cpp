// Light halos: 10,000 halos culled into job blocks and written by the geometry jobs into the
// device's dynamic buffer (one job system worker), beside a plain loop on one thread writing the
// same 21 vertices of each halo into an array.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/DynamicGeometryJobs.h"
#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/HaloManager.h"

namespace
{
constexpr int kHaloCount = 10000;

// Halos spread over a 100 x 100 grid in front of a camera at the origin looking down -z, all
// visible and at full colour.
dynamic_array<HaloEntry> MakeHalos()
{
    dynamic_array<HaloEntry> entries(kMemTempAlloc);
    for (int i = 0; i < kHaloCount; ++i)
    {
        HaloEntry entry;
        entry.worldPosition = Vector3f(float(i % 100) - 50.0f, float(i / 100) - 50.0f, -20.0f - float(i % 7));
        entry.size = 0.5f + float(i % 5) * 0.25f;
        entry.color = PackedColorRGBA(uint8_t(i), uint8_t(i >> 3), 200, 255);
        entry.handle = i + 1;
        entries.push_back(entry);
    }
    return entries;
}

void BM_HalosThroughGeometryJobs(benchmark::State& state)
{
    SetJobWorkerCountRequest(int(state.range(0)));
    InitializeJobSystem();
    GetGfxDeviceHooks().createDynamicVBO = [](GfxDevice&) -> DynamicVBO* { return new DynamicVBOMemory(64u << 20); };
    {
        GfxDeviceNull device;
        dynamic_array<HaloEntry> entries = MakeHalos();
        uint32_t written = 0;
        uint32_t frame = 0;
        for (auto _ : state)
        {
            HaloJobSet* set = PrepareHaloJobs(entries, Matrix4x4f::identity, ~0u, Vector3f::zero, false);
            written = set->vertexCount;
            DynamicVBOChunkHandle chunk;
            device.ScheduleDynamicGeometryJobs(&RunHaloJob, &ReleaseHaloJobs, nullptr, set->jobs, set->jobCount,
                                               kPrimitiveTriangleStrip, chunk);
            // What a draw does first: wait for the jobs and take the chunk back.
            device.EndDynamicGeometryChunk();
            benchmark::DoNotOptimize(chunk.vertices);
            benchmark::ClobberMemory();
            // The frame ends: the buffer's memory is reused by the next one, as a device's ring is.
            device.GetDynamicVBO().EndFrame(++frame);
        }
        state.counters["vertices"] = double(written);
    }
    GetGfxDeviceHooks().createDynamicVBO = nullptr;
    CleanupJobSystem();
    SetJobWorkerCountRequest(-1);
    state.SetItemsProcessed(state.iterations() * kHaloCount);
}
BENCHMARK(BM_HalosThroughGeometryJobs)->ArgNames({"workers"})->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainLoopWritingHaloVertices(benchmark::State& state)
{
    const dynamic_array<HaloEntry> entries = MakeHalos();
    std::vector<HaloVertex> vertices(size_t(kHaloCount) * kHaloVertexCount);
    const Matrix4x4f view = Matrix4x4f::identity;
    for (auto _ : state)
    {
        HaloVertex* out = vertices.data();
        for (const HaloEntry& entry : entries)
        {
            WriteHaloVertices(view.MultiplyPoint3(entry.worldPosition), entry.size, entry.color, out);
            out += kHaloVertexCount;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHaloCount);
}
BENCHMARK(BM_PlainLoopWritingHaloVertices)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
