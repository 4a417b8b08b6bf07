// 10,000 visible ten-point lines (two corner and two cap vertices) through the line renderer's
// geometry preparation (one job record per line, one shared dynamic chunk, the jobs on 1 and 4
// workers, waited for), beside a plain loop on one thread that has the line builder write the same
// strips into one buffer.
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Renderer/LineGeometry.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int kLineCount = 10000;
constexpr int kPointsPerLine = 10;

// The lines, detached from any game object (the preparation reads only their records and placement),
// the null device with its in-memory dynamic buffer, and a camera 20 units back along -z. Each
// benchmark run builds its own world and destroys it at its end: another benchmark's registry scope
// would destroy lines kept past the run under the pointers held here.
class LineWorld
{
public:
    LineWorld()
    {
        m_Objects = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterRendererClass();
        RegisterLineRendererClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        m_Device = new GfxDeviceNull();
        SetGfxDevice(m_Device);
        worldToCamera = Matrix4x4f::identity;
        worldToCamera.SetPosition(Vector3f(0.0f, 0.0f, 20.0f));
        std::mt19937 random(66);
        std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
        std::vector<Vector3f> points(kPointsPerLine);
        for (int i = 0; i < kLineCount; ++i)
        {
            LineRenderer* line = static_cast<LineRenderer*>(Object::Produce(LineRenderer::GetClassTypeRecord(),
                                                                            LineRenderer::GetClassTypeRecord(), 0,
                                                                            kMemBaseObject, kCreateObjectDefault));
            line->SetDefaultValues();
            for (Vector3f& p : points)
                p = Vector3f(coordinate(random), coordinate(random), coordinate(random));
            line->SetPositions(points.data(), kPointsPerLine);
            LineParameters& parameters = line->EditParameters();
            parameters.widthMultiplier = 0.2f;
            parameters.numCornerVertices = 2;
            parameters.numCapVertices = 2;
            lines.push_back(line);
            renderers.push_back(line);
        }
    }
    ~LineWorld()
    {
        m_Device->EndDynamicGeometryChunk();
        for (LineRenderer* line : lines)
            DestroyObjectImmediate(line, true);
        SetGfxDevice(nullptr);
        delete m_Device;
        delete m_Objects;
    }
    LineWorld(const LineWorld&) = delete;
    LineWorld& operator=(const LineWorld&) = delete;

    // One camera's preparation of every line, its jobs done; then the frame ends so that the buffer
    // takes back the chunk's memory.
    void PrepareAndWait()
    {
        LineRenderer::PrepareGeometryJobs(renderers.data(), int32_t(renderers.size()), m_Culling, worldToCamera);
        m_Device->EndDynamicGeometryChunk();
        m_Device->GetDynamicVBO().EndFrame(++m_Frame);
        DynamicVBO::NextFrame();
    }

    std::vector<LineRenderer*> lines;
    std::vector<ISceneRenderer*> renderers;
    Matrix4x4f worldToCamera;

private:
    ObjectRegistryTestScope* m_Objects = nullptr;
    GfxDevice* m_Device = nullptr;
    CameraCullingParameters m_Culling;
    uint32_t m_Frame = 0;
};

void BM_LinePrepareGeometryJobs(benchmark::State& state)
{
    LineWorld world;
    JobWorkersTestScope workers(int(state.range(0)));
    for (auto _ : state)
        world.PrepareAndWait();
    state.SetItemsProcessed(state.iterations() * kLineCount);
}

// The same strips from the same records and matrices, one line after another into one buffer.
void BM_LineStripsPlainLoop(benchmark::State& state)
{
    LineWorld world;
    Matrix4x4f cameraToWorld;
    world.worldToCamera.InvertAffine(cameraToWorld);
    size_t bytes = 0;
    for (const LineRenderer* line : world.lines)
        bytes += size_t(CalculateLineVertexCount(line->GetParameters(), kPointsPerLine, false)) * sizeof(LineVertex);
    std::vector<uint8_t> vertices(bytes);
    for (auto _ : state)
    {
        uint8_t* cursor = vertices.data();
        for (const LineRenderer* line : world.lines)
            LineBuilder::BuildLine(cursor, line->GetParameters(), world.worldToCamera, cameraToWorld,
                                   line->GetPositions().data(), kPointsPerLine, false);
        benchmark::DoNotOptimize(cursor);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLineCount);
}
} // namespace

BENCHMARK(BM_LinePrepareGeometryJobs)
    ->ArgName("workers")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LineStripsPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
