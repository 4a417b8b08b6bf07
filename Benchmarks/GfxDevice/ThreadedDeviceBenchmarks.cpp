// The threaded device: small commands through the ring to a worker on the null
// device beside a memcpy of the same bytes, a 64 MiB upload streamed through the
// ring (into a device that keeps no copy) beside memcpy, and a frame of 10,000 draws direct and through the client
// (main-thread time), with draws that cost 200 ns on the device and free ones.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

namespace
{
const int kDraws = 10000;
const size_t kUploadBytes = size_t(64) << 20;

// A device whose draws take time on the thread that runs them.
class CostlyDevice : public GfxDeviceNull
{
public:
    std::chrono::nanoseconds drawCost{0};
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     int instanceCount) override
    {
        const auto end = std::chrono::steady_clock::now() + drawCost;
        GfxDeviceNull::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, instanceCount);
        while (std::chrono::steady_clock::now() < end)
        {
        }
    }
};

// A device that takes uploads without keeping a copy: the null device's own
// texture storage would add a 64 MiB copy that is no part of the ring.
class UploadSinkDevice : public GfxDeviceNull
{
public:
    void UploadTexture2D(TextureID, int, const uint8_t* data, size_t size, int, int, int, int, uint32_t,
                         int) override
    {
        benchmark::DoNotOptimize(data[0] + data[size - 1]);
    }
};

struct Scene
{
    explicit Scene(GfxDevice& device) : d(device)
    {
        GfxBufferDesc desc;
        desc.size = 4096;
        buffer = d.CreateBuffer(desc, nullptr, 0);
        VertexChannelsLayout layout{};
        declaration = d.GetVertexDeclaration(layout);
        range.vertexCount = 3;
    }
    ~Scene() { d.DeleteBuffer(buffer); }
    // Viewport, world matrix, one-range draw.
    void Draw(int i)
    {
        d.SetViewport(RectInt(0, 0, 64 + (i & 7), 64));
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(0, 3) = float(i);
        d.SetWorldMatrix(m);
        VertexStreamSource stream{buffer, 16};
        d.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);
    }
    GfxDevice& d;
    GfxBuffer* buffer;
    VertexDeclaration* declaration;
    DrawBuffersRange range;
};

GfxDeviceClient* MakeThreadedClient(GfxDevice* backend)
{
    GfxDeviceClient* client = EngineNew<GfxDeviceClient>(kMemGfxDevice, true, size_t(8) << 20);
    client->SetRealGfxDevice(backend);
    client->StartWorker();
    return client;
}

// Bytes one Draw writes into the ring, measured from the stream so the memcpy
// comparison moves the same amount.
size_t BytesPerDraw()
{
    GfxDeviceClient* client = MakeThreadedClient(EngineNew<GfxDeviceNull>(kMemGfxDevice));
    size_t perDraw = 0;
    {
        Scene scene(*client);
        ThreadedStreamBuffer& stream = client->GetWriter().GetStream();
        client->FinishRendering();
        const uint32_t before = stream.GetBytesRead();
        for (int i = 0; i < 100; ++i)
            scene.Draw(i);
        client->FinishRendering();
        const uint32_t after = stream.GetBytesRead();
        client->FinishRendering();
        const uint32_t finish = stream.GetBytesRead() - after;
        perDraw = (after - before - finish) / 100;
    }
    DeleteGfxDeviceObject(client);
    return perDraw;
}

void BM_RingSmallCommands(benchmark::State& state)
{
    GfxDeviceClient* client = MakeThreadedClient(EngineNew<GfxDeviceNull>(kMemGfxDevice));
    {
        Scene scene(*client);
        const int draws = int(state.range(0)) / 3;
        for (auto _ : state)
        {
            for (int i = 0; i < draws; ++i)
                scene.Draw(i);
            client->FinishRendering();
        }
        state.SetItemsProcessed(state.iterations() * int64_t(draws) * 3);
    }
    DeleteGfxDeviceObject(client);
}
BENCHMARK(BM_RingSmallCommands)->Arg(4 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpySmallCommandBytes(benchmark::State& state)
{
    const size_t bytes = size_t(state.range(0)) / 3 * BytesPerDraw();
    std::vector<uint8_t> source(bytes, 1), destination(bytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemcpySmallCommandBytes)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_StreamedUpload64MiB(benchmark::State& state)
{
    GfxDeviceClient* client = MakeThreadedClient(EngineNew<UploadSinkDevice>(kMemGfxDevice));
    std::vector<uint8_t> image(kUploadBytes, 3);
    // Once outside the timing, as memcpy's destination is touched before it is timed.
    client->UploadTexture2D(11, 2, image.data(), image.size(), 4096, 4096, 4, 1, 0, 0);
    client->FinishRendering();
    for (auto _ : state)
    {
        client->UploadTexture2D(11, 2, image.data(), image.size(), 4096, 4096, 4, 1, 0, 0);
        client->FinishRendering();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kUploadBytes));
    DeleteGfxDeviceObject(client);
}
BENCHMARK(BM_StreamedUpload64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy64MiB(benchmark::State& state)
{
    std::vector<uint8_t> source(kUploadBytes, 3), destination(kUploadBytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kUploadBytes);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kUploadBytes));
}
BENCHMARK(BM_Memcpy64MiB)->Unit(benchmark::kMillisecond);

// state.range(0): nanoseconds each draw costs the device.
void BM_FrameDirect(benchmark::State& state)
{
    CostlyDevice device;
    device.drawCost = std::chrono::nanoseconds(state.range(0));
    Scene scene(device);
    for (auto _ : state)
        for (int i = 0; i < kDraws; ++i)
            scene.Draw(i);
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_FrameDirect)->Arg(200)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Main-thread time only: the worker finishes the frame outside the timing.
void BM_FrameThreadedMainThread(benchmark::State& state)
{
    CostlyDevice* backend = EngineNew<CostlyDevice>(kMemGfxDevice);
    backend->drawCost = std::chrono::nanoseconds(state.range(0));
    GfxDeviceClient* client = MakeThreadedClient(backend);
    {
        Scene scene(*client);
        for (auto _ : state)
        {
            for (int i = 0; i < kDraws; ++i)
                scene.Draw(i);
            client->SubmitCommands();
            state.PauseTiming();
            client->FinishRendering();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * kDraws);
    }
    DeleteGfxDeviceObject(client);
}
BENCHMARK(BM_FrameThreadedMainThread)->Arg(200)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
