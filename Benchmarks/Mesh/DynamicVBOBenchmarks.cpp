// A frame of 1,000 chunks of 64 quads through the dynamic vertex buffer on the
// null device (request, write, release with quad rewriting, draw), next to
// writing the same vertex and index bytes into preallocated arrays.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"

namespace
{
// Compares the cost per frame of the dynamic vertex buffer with a plain fill of arrays. Both
// benchmarks write their vertices through the same function, so the difference lies in chunk
// handling, index generation and draw calls. A frame holds 256000 vertices, or 6144000 bytes, and
// both report chunks as items.
const int kChunks = 1000;
const int kQuads = 64;
const uint32_t kVertices = kQuads * 4;
const uint32_t kStride = 24; // position, colour, uv

void FillVertices(uint8_t* out, uint32_t chunk)
{
    for (uint32_t v = 0; v < kVertices; ++v)
    {
        const float position[3] = {float(v), float(chunk), 0.0f};
        const uint32_t color = 0xFFFFFFFFu;
        const float uv[2] = {float(v & 1), float((v >> 1) & 1)};
        // Vertex 5 of chunk 3 starts at byte 120 with position (5, 3, 0) and uv (1, 0). The fields
        // are copied bytewise, so the output pointer needs no particular alignment.
        uint8_t* p = out + size_t(v) * kStride;
        std::memcpy(p, position, 12);
        std::memcpy(p + 12, &color, 4);
        std::memcpy(p + 16, uv, 8);
    }
}

void BM_DynamicVBOQuadFrame(benchmark::State& state)
{
    std::unique_ptr<GfxDevice> device(new GfxDeviceNull());
    // The frame counters are static and outlive this function, so they are reset before and after
    // the run. The inner scope destroys the buffer before the second reset and while the device
    // still exists.
    GenericDynamicVBO::ResetFrameCounters();
    {
        GenericDynamicVBO vbo(*device, GenericDynamicVBO::kModeSharedBuffers, 1048576, 65536);
        std::vector<DynamicVBOChunkHandle> handles(kChunks);
        for (auto _ : state)
        {
            vbo.BeginFrame(GenericDynamicVBO::NextFrame() + 1);
            for (uint32_t c = 0; c < kChunks; ++c)
            {
                DynamicVBOChunkHandle& h = handles[c];
                // No indices are requested for quads. The vertices are written between getting and
                // releasing the chunk, and the draw follows the release.
                if (!vbo.GetChunk(kStride, kVertices, 0, kPrimitiveQuads, h))
                    state.SkipWithError("chunk refused");
                FillVertices(h.vertices, c);
                vbo.ReleaseChunk(h, kVertices, 0);
                vbo.DrawChunk(h, 0x0D, 0x0D, nullptr, nullptr, 0);
            }
            benchmark::ClobberMemory();
        }
    }
    GenericDynamicVBO::ResetFrameCounters();
    state.SetItemsProcessed(state.iterations() * kChunks);
}
// A fixed count makes both benchmarks run exactly 100 frames.
BENCHMARK(BM_DynamicVBOQuadFrame)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_PreallocatedQuadFrame(benchmark::State& state)
{
    std::vector<uint8_t> vertices(size_t(kChunks) * kVertices * kStride);
    std::vector<uint16_t> indices(size_t(kChunks) * kQuads * 6);
    for (auto _ : state)
    {
        for (uint32_t c = 0; c < kChunks; ++c)
        {
            FillVertices(vertices.data() + size_t(c) * kVertices * kStride, c);
            uint16_t* out = indices.data() + size_t(c) * kQuads * 6;
            for (uint32_t q = 0; q < kQuads; ++q)
            {
                // Indices restart at 0 in each chunk, so the largest is 255 and fits 16 bits. Quad
                // 2 has a = 8 and yields 8, 9, 10 and 8, 10, 11.
                const uint16_t a = uint16_t(q * 4);
                const uint16_t tri[6] = {a, uint16_t(a + 1), uint16_t(a + 2), a, uint16_t(a + 2), uint16_t(a + 3)};
                std::memcpy(out + q * 6, tri, sizeof(tri));
            }
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kChunks);
}
BENCHMARK(BM_PreallocatedQuadFrame)->Iterations(100)->Unit(benchmark::kMillisecond);
} // namespace
