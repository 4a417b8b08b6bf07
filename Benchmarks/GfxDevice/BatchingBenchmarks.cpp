// 10,000 four-vertex sprites batched through DynamicBatchMesh and through a
// render-node run on 2 job workers, next to a plain loop transforming the same vertices.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"

namespace
{
const int kSprites = 10000;

// The mesh holds pointers to the vertices, indices and submesh of this same object. A copied or
// moved instance would still point into the old one, so each benchmark builds its own and leaves
// it in place.
struct Sprites
{
    VertexData vertices;
    uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    RenderNodeSubMesh subMesh;
    RenderNodeMesh mesh;
    std::vector<Matrix4x4f> matrices;
    Sprites()
    {
        uint32_t masks[4] = {0xFF, 0, 0, 0};
        // 0x0D has bits 0, 2 and 3 set, one for each channel present. Four vertices of 24 bytes
        // make the 96 bytes per sprite that PlainLoop copies.
        vertices.Resize(4, 0x0D, 0, masks, GetDefaultChannelFormats()); // position, colour, uv: 24 bytes
        for (int v = 0; v < 4; ++v)
        {
            // The low bit of v gives x and the next bit gives y, so vertex 2 lies at (0, 1) and
            // vertex 3 at (1, 1).
            float p[3] = {float(v & 1), float(v >> 1), 0};
            std::memcpy(vertices.GetChannelPointer(0) + v * 24, p, sizeof(p));
        }
        subMesh.indexCount = 6;
        subMesh.vertexCount = 4;
        mesh.vertices = &vertices;
        mesh.indices = indices;
        mesh.subMeshes = &subMesh;
        mesh.subMeshCount = 1;
        for (int i = 0; i < kSprites; ++i)
        {
            Matrix4x4f m = Matrix4x4f::identity;
            // Places the sprites on a grid 100 wide: sprite 250 goes to (50, 2).
            m.SetTranslate(Vector3f(float(i % 100), float(i / 100), 0));
            matrices.push_back(m);
        }
    }
};

void PlainLoop(benchmark::State& state)
{
    Sprites sprites;
    std::vector<uint8_t> out(size_t(kSprites) * 4 * 24);
    std::vector<uint16_t> indices(size_t(kSprites) * 6);
    for (auto _ : state)
    {
        for (int i = 0; i < kSprites; ++i)
        {
            const uint8_t* src = sprites.vertices.GetDataPtr();
            uint8_t* dst = out.data() + size_t(i) * 96;
            // The whole sprite is copied first so colour and uv come along, then the loop below
            // overwrites just the 12 position bytes of each vertex.
            std::memcpy(dst, src, 96);
            for (int v = 0; v < 4; ++v)
            {
                float p[3];
                std::memcpy(p, src + v * 24, sizeof(p));
                Vector3f r = sprites.matrices[i].MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
                std::memcpy(dst + v * 24, &r, sizeof(p));
            }
            // Moves the indices to the sprite's own vertices: for sprite 10 the values 0 to 3
            // become 40 to 43. With 10,000 sprites the highest index is 39,999, which fits in 16
            // bits, so the modulo changes nothing at this count.
            for (int k = 0; k < 6; ++k)
                indices[size_t(i) * 6 + k] = uint16_t(sprites.indices[k] + (i * 4) % 65536);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

void DynamicBatchMeshSprites(benchmark::State& state)
{
    Sprites sprites;
    std::unique_ptr<GfxDeviceNull> device(new GfxDeviceNull());
    DynamicBatchMeshRequest request;
    MakeBatchVertexInput(sprites.vertices, request.vertices, 0);
    request.vertexCount = 4;
    request.indices = sprites.indices;
    request.indexCount = 6;
    // 5,000 sprites need 20,000 vertices, within the reach of 16-bit indices. The value must
    // divide kSprites evenly, because the inner loop runs a full batch without checking against
    // the end of the matrices.
    const int perBatch = 5000; // 30000 indices per chunk
    for (auto _ : state)
    {
        for (int first = 0; first < kSprites; first += perBatch)
        {
            device->BeginDynamicBatching(0x0D, 0x0D, 24, nullptr, perBatch * 4, perBatch * 6, kPrimitiveTriangles);
            for (int i = first; i < first + perBatch; ++i)
            {
                // The rest of the request is the same for all sprites and was filled in once
                // before timing.
                request.matrix = sprites.matrices[i];
                device->DynamicBatchMesh(request);
            }
            device->EndDynamicBatching(0);
        }
        // The cast is unchecked and holds only while the null device's dynamic buffer is a
        // DynamicVBOMemory.
        static_cast<DynamicVBOMemory&>(device->GetDynamicVBO()).ClearDrawnChunks();
        device->EndDynamicVBOFrame(0);
    }
}

void RenderNodeRunSprites(benchmark::State& state)
{
    Sprites sprites;
    std::unique_ptr<GfxDeviceNull> device(new GfxDeviceNull());
    std::vector<RenderNodeView> nodes(kSprites);
    std::vector<RenderNodeRunItem> items(kSprites);
    for (int i = 0; i < kSprites; ++i)
    {
        nodes[i].world = sprites.matrices[i];
        nodes[i].mesh = &sprites.mesh;
        // Item i refers to node i. The nodes share one mesh and differ in their matrix alone.
        items[i] = {i, 0};
    }
    RenderNodeRun run;
    run.items = items.data();
    run.count = kSprites;
    // The workers are started before the timed loop and stopped after it, so thread creation stays
    // out of the figures.
    CreateJobSystem("Orvix Job System", "Worker Thread", 2);
    for (auto _ : state)
    {
        DrawRenderNodeRun(*device, nodes.data(), run, 0x0D);
        static_cast<DynamicVBOMemory&>(device->GetDynamicVBO()).ClearDrawnChunks();
        device->EndDynamicVBOFrame(0);
    }
    DestroyJobSystem();
}
} // namespace

BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(DynamicBatchMeshSprites)->Unit(benchmark::kMicrosecond);
// Timed by the wall clock, since work done on the job threads doesn't show in the calling thread's
// CPU time.
BENCHMARK(RenderNodeRunSprites)->Unit(benchmark::kMicrosecond)->UseRealTime();
