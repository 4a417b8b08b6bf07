// A canvas of 5,000 quads (2 materials x 4 textures, every tenth overlapping): the geometry job
// (and the one-pass write in draw order) and the whole rebuild (gather, sort, batches, write) on
// none, 1 and 2 workers, beside a plain loop that transforms the same 20,000 vertices and writes 30,000
// indices; and an unchanged frame of a real canvas beside that canvas's rebuild.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasBuild.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasQuadGeometry.h"
#include "Modules/UI/CanvasRenderRecord.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/TestSupport/CanvasObjectWorld.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/Transforms/RectTransform.h"

namespace
{
constexpr int32_t kQuads = 5000;

bool AnyMaterialLive(int32_t id)
{
    return id > 0;
}

struct QuadCanvas
{
    std::vector<UI::CanvasRenderRecord> records;
    int32_t vertices = UI::FillCanvasQuadRecords(records, kQuads);
    int32_t indices = vertices / 2 * 3;
    std::vector<uint8_t> vertexBytes = std::vector<uint8_t>(size_t(vertices) * 24);
    std::vector<uint8_t> indexBytes = std::vector<uint8_t>(size_t(indices) * 2);
    ~QuadCanvas() { UI::ReleaseCanvasQuadRecords(records); }
};

void Rebuild(QuadCanvas& canvas, UI::CanvasDrawData& data)
{
    UI::ScheduleCanvasBatchJobs(data, canvas.records.data(), canvas.records.size(), canvas.vertices, canvas.indices,
                                UI::CanvasBuildSettings(), 1.0f);
    UI::WriteCanvasDrawDataGeometry(data, canvas.vertexBytes.data(), canvas.vertexBytes.size(),
                                    canvas.indexBytes.data(), canvas.indexBytes.size());
}

// The reference: every quad's 4 vertices through its matrix into the 24-byte layout, 6 indices each.
void BM_PlainQuadLoop(benchmark::State& state)
{
    QuadCanvas canvas;
    for (auto _ : state)
    {
        uint8_t* out = canvas.vertexBytes.data();
        uint16_t* indices = reinterpret_cast<uint16_t*>(canvas.indexBytes.data());
        uint32_t written = 0;
        for (const UI::CanvasRenderRecord& r : canvas.records)
        {
            const VertexData& data = r.geometry->m_VertexData;
            const uint8_t* positions = data.GetChannelPointer(kShaderChannelVertex);
            const uint8_t* colors = data.GetChannelPointer(kShaderChannelColor);
            const uint8_t* uvs = data.GetChannelPointer(kShaderChannelTexCoord0);
            const uint32_t stride = data.GetChannelStride(kShaderChannelVertex);
            for (uint32_t v = 0; v < 4; ++v)
            {
                Vector3f p;
                std::memcpy(&p, positions + v * stride, 12);
                const Vector3f w = r.transform.MultiplyPoint3(p);
                std::memcpy(out, &w, 12);
                std::memcpy(out + 12, colors + v * stride, 4);
                std::memcpy(out + 16, uvs + v * stride, 8);
                out += 24;
            }
            const uint16_t* source = reinterpret_cast<const uint16_t*>(r.geometry->m_IndexBuffer.data());
            for (int k = 0; k < 6; ++k)
                *indices++ = uint16_t(source[k] + written);
            written += 4;
        }
        benchmark::DoNotOptimize(canvas.vertexBytes.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainQuadLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The batch chain run once on this thread, leaving what the geometry job reads: the draw records
// in draw order, each item's draw record and whether its source ranges fit.
struct BatchedQuadCanvas
{
    QuadCanvas canvas;
    UI::CanvasBatchOutput output;
    std::vector<UI::CanvasBatchItem> items = std::vector<UI::CanvasBatchItem>(static_cast<size_t>(kQuads));
    std::vector<UI::CanvasDrawRecord> draws;
    std::vector<int32_t> recordOfItem;
    std::vector<uint8_t> recordFits;
    std::vector<UI::CanvasGeometryPlacement> placements;

    BatchedQuadCanvas()
    {
        UI::CanvasGatherTotals totals;
        UI::GatherCanvasBatchItems(canvas.records.data(), 0, canvas.records.size(), true, items.data(), totals);
        const size_t n = size_t(totals.items);
        std::vector<int32_t> order(n);
        UI::SortCanvasBatchItemOrder(items.data(), n, order.data(), 120);
        std::vector<uint8_t> itemFits(n);
        for (size_t i = 0; i < n; ++i)
            itemFits[i] = UI::CanvasItemSourceFits(items[i]) ? 1 : 0;
        draws.resize(n);
        UI::GenerateCanvasBatchesInOrder(output, items.data(), order.data(), draws.data(), n, ColorRGBA(1, 1, 1, 1),
                                         false);
        recordOfItem.resize(n);
        recordFits.resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            recordOfItem[size_t(order[i])] = int32_t(i);
            recordFits[i] = itemFits[size_t(order[i])];
        }
        placements.resize(n);
    }
    ~BatchedQuadCanvas() { UI::ReleaseCanvasDrawRecords(draws.data(), draws.size()); }
};

// Repeats one write over the batched canvas.
template <typename Write> void RunBatchedWrite(benchmark::State& state, Write write)
{
    PropertyNameRegistryTestScope names;
    const UI::CanvasMaterialLiveFunction previous = UI::SetCanvasMaterialLiveFunction(&AnyMaterialLive);
    {
        BatchedQuadCanvas b;
        for (auto _ : state)
        {
            write(b, b.canvas);
            benchmark::ClobberMemory();
        }
    }
    UI::SetCanvasMaterialLiveFunction(previous);
}

// The rebuild's geometry job on one thread: the placement in draw order, then the records written
// in the items' order (the whole as one range).
void BM_CanvasGeometryWrite(benchmark::State& state)
{
    RunBatchedWrite(state,
                    [](BatchedQuadCanvas& b, QuadCanvas& canvas)
                    {
                        int32_t dropped = 0;
                        benchmark::DoNotOptimize(UI::PlaceCanvasGeometry(
                            b.draws.data(), b.recordFits.data(), b.draws.size(), 0, canvas.vertexBytes.size(),
                            canvas.indexBytes.size(), true, b.placements.data(), dropped));
                        UI::WriteCanvasGeometryItems(b.draws.data(), b.recordOfItem.data(), b.placements.data(), 0,
                                                     b.draws.size(), 0, false, canvas.vertexBytes.data(),
                                                     canvas.indexBytes.data());
                    });
}
BENCHMARK(BM_CanvasGeometryWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The one-pass write in draw order (what the job falls back to), for comparison.
void BM_CanvasGeometryWriteDrawOrder(benchmark::State& state)
{
    RunBatchedWrite(state,
                    [](BatchedQuadCanvas& b, QuadCanvas& canvas)
                    {
                        benchmark::DoNotOptimize(UI::WriteCanvasGeometry(
                            b.draws.data(), b.draws.size(), 0, false, canvas.vertexBytes.data(),
                            canvas.vertexBytes.size(), canvas.indexBytes.data(), canvas.indexBytes.size()));
                    });
}
BENCHMARK(BM_CanvasGeometryWriteDrawOrder)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The whole rebuild on 1 or 2 workers, and without a job system (0: every step on this thread, the
// work the worker runs share out).
void BM_CanvasRebuild(benchmark::State& state)
{
    PropertyNameRegistryTestScope names;
    const UI::CanvasMaterialLiveFunction previous = UI::SetCanvasMaterialLiveFunction(&AnyMaterialLive);
    {
        JobWorkersTestScope workers(int(state.range(0)));
        QuadCanvas canvas;
        UI::CanvasDrawData data;
        for (auto _ : state)
            Rebuild(canvas, data);
    }
    UI::SetCanvasMaterialLiveFunction(previous);
}
BENCHMARK(BM_CanvasRebuild)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

Vector2f Screen()
{
    return Vector2f(1136.0f, 640.0f);
}

// A real overlay canvas with 5,000 image renderers: the frame's update when nothing changed, or
// when every renderer's colour was set (the whole canvas is rebuilt).
void CanvasFrame(benchmark::State& state, bool change)
{
    PropertyNameRegistryTestScope names;
    const UI::CanvasMaterialLiveFunction previous = UI::SetCanvasMaterialLiveFunction(&AnyMaterialLive);
    CameraHooks hooks;
    hooks.screenSize = &Screen;
    const CameraHooks previousHooks = SetCameraHooks(hooks);
    UI::CreateCanvasManager();
    {
        JobWorkersTestScope workers(1);
        GameObjectWorld* world = NewCanvasObjectWorld(nullptr);
        GameObject* root = NewRectGameObject("Canvas");
        UI::Canvas* canvas = AddCanvasComponent<UI::Canvas>(*root);
        canvas->SetRenderMode(UI::kCanvasScreenSpaceOverlay);
        std::vector<UI::CanvasRenderer*> renderers;
        for (int32_t i = 0; i < kQuads; ++i)
        {
            GameObject* image = NewRectGameObject("Image", root);
            UI::CanvasRenderer* renderer = AddCanvasComponent<UI::CanvasRenderer>(*image);
            const float x = float((i % 60) * 20), y = float((i / 60) * 20);
            SharedGeometry* geometry = UI::CreateCanvasQuadGeometry(1, x, y, 16, 16);
            renderer->SetGeometry(geometry, MinMaxAABB(Vector3f(x, y, 0), Vector3f(x + 16, y + 16, 0)), "", 0);
            geometry->Release();
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(1 + (i % 2), 0);
            renderers.push_back(renderer);
        }
        canvas->UpdateBatches();
        canvas->WaitForGeometry();
        for (auto _ : state)
        {
            if (change)
                for (UI::CanvasRenderer* renderer : renderers)
                    renderer->SetColor(ColorRGBA(1, 1, 1, 1));
            UI::GetCanvasManager()->WillRenderCanvases();
            canvas->WaitForGeometry();
        }
        delete world;
    }
    UI::DestroyCanvasManager();
    SetCameraHooks(previousHooks);
    UI::SetCanvasMaterialLiveFunction(previous);
}

void BM_CanvasUnchangedFrame(benchmark::State& state)
{
    CanvasFrame(state, false);
}
BENCHMARK(BM_CanvasUnchangedFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CanvasChangedFrame(benchmark::State& state)
{
    CanvasFrame(state, true);
}
BENCHMARK(BM_CanvasChangedFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

namespace
{
// The rebuild's steps one by one on this thread through the step functions (step 0: the gather
// into items with their sort records, 1: the sort, 2: batch generation from the sorted items), to
// see where a rebuild's time goes. The job chain gathers into smaller records of its own and
// generates over them in place, so steps 0 and 2 are upper bounds of its gather and generation.
void BM_CanvasRebuildStep(benchmark::State& state)
{
    PropertyNameRegistryTestScope names;
    const UI::CanvasMaterialLiveFunction previous = UI::SetCanvasMaterialLiveFunction(&AnyMaterialLive);
    {
        QuadCanvas canvas;
        std::vector<UI::CanvasBatchItem> items(static_cast<size_t>(kQuads));
        std::vector<UI::CanvasSortItem> sortItems(static_cast<size_t>(kQuads));
        std::vector<int32_t> order(static_cast<size_t>(kQuads));
        std::vector<UI::CanvasDrawRecord> draws(static_cast<size_t>(kQuads));
        UI::CanvasBatchOutput output;
        const int step = int(state.range(0));
        auto gather = [&]
        {
            UI::CanvasGatherTotals totals;
            UI::GatherCanvasBatchItems(canvas.records.data(), 0, canvas.records.size(), true, items.data(), totals);
            UI::MakeCanvasSortItems(items.data(), size_t(totals.items), sortItems.data());
            return size_t(totals.items);
        };
        size_t n = gather();
        UI::SortCanvasItemOrder(sortItems.data(), n, order.data(), 120);
        // The items in draw order; they share the gathered items' references.
        std::vector<UI::CanvasBatchItem> sorted(n);
        for (size_t i = 0; i < n; ++i)
            sorted[i] = items[size_t(order[i])];
        for (auto _ : state)
        {
            if (step == 0)
            {
                UI::ReleaseCanvasBatchItems(items.data(), n);
                n = gather();
            }
            else if (step == 1)
                UI::SortCanvasItemOrder(sortItems.data(), n, order.data(), 120);
            else
            {
                output.BeginRebuild();
                UI::GenerateCanvasBatches(output, sorted.data(), draws.data(), n, ColorRGBA(1, 1, 1, 1), false);
                UI::ReleaseCanvasDrawRecords(draws.data(), n);
            }
            benchmark::ClobberMemory();
        }
        UI::ReleaseCanvasBatchItems(items.data(), n);
    }
    UI::SetCanvasMaterialLiveFunction(previous);
}
BENCHMARK(BM_CanvasRebuildStep)->ArgName("step")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
