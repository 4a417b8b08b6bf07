// A command buffer of 10,000 SetGlobalVector + DrawMesh record pairs executed on the null device,
// beside the same work done directly: the vector set on the pass context's sheet, the world matrix
// with its transform type, the material's pass applied and the mesh node drawn. The buffer's side
// also pays for one execution's set-up (table resolution, the entry's node, state save and
// restore), amortised over the records.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Camera/TestSupport/CommandBufferTestWorld.h"
#include "Runtime/Graphics/Camera/TestSupport/RenderCommandStreamWriter.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kRecordPairs = 10000;

class CommandBufferWorld
{
public:
    CommandBufferWorld() : m_World({"ALWAYS"})
    {
        m_Context = GetGlobalPassContext();
        m_Buffer = RenderingCommandBuffer::Create(kMemTempAlloc);
        const int32_t material = m_Buffer->AddMaterial(m_World.GetMaterial()->GetInstanceID());
        const int32_t entry = m_Buffer->AddDrawEntry({0, m_World.GetMesh()->GetInstanceID(), material, 0});
        RenderCommandStreamWriter writer(m_Buffer->GetStream());
        m_NameID = GetPropertyNameID("_BenchmarkColor");
        for (int i = 0; i < kRecordPairs; ++i)
        {
            const float f = float(i);
            writer.SetGlobalVector(m_NameID, f, f + 1.0f, f + 2.0f, 1.0f);
            writer.DrawMesh(WorldMatrix(i), material, 0, 0, -1, entry);
        }
    }
    ~CommandBufferWorld() { m_Buffer->Release(); }
    CommandBufferWorld(const CommandBufferWorld&) = delete;
    CommandBufferWorld& operator=(const CommandBufferWorld&) = delete;

    static Matrix4x4f WorldMatrix(int i)
    {
        Matrix4x4f world = Matrix4x4f::identity;
        world.SetTranslate(Vector3f(float(i % 100), float(i / 100), 5.0f));
        return world;
    }

    void ExecuteBuffer(RenderNodeQueue& queue)
    {
        RenderingCommandBuffer::Execute(*m_Buffer, *m_Context, queue, 0, nullptr);
        m_Buffer->ReleaseFrameResources();
    }

    // What the records ask of the device and the pass context, without a stream.
    void Direct(RenderNodeQueue& queue)
    {
        Shader* shader = m_World.GetShader();
        SharedMaterialData* data = m_World.GetMaterial()->AcquireSharedMaterialData();
        const RuntimeShader* runtime = shader->GetRuntimeShader();
        const RuntimePass& pass = *runtime->GetSubShader(shader->GetActiveSubShaderIndex())->GetPass(0);
        const int32_t node = AddMeshDrawNode(queue, *m_World.GetMesh());
        for (int i = 0; i < kRecordPairs; ++i)
        {
            const float f = float(i);
            m_Context->GetProperties().SetVector(m_NameID, Vector4f(f, f + 1.0f, f + 2.0f, 1.0f), 0);
            const Matrix4x4f world = WorldMatrix(i);
            SetWorldMatrixAndType(world, int(ComputeTransformType(world, 1e-5f)));
            const int channels =
                Material::SetPassWithSharedData(*data, *m_Context, shader, pass, nullptr, nullptr, nullptr);
            if (channels != -1)
                DrawMeshRenderNode(queue, uint32_t(node), channels, 0);
        }
        data->Release();
    }

    void EndFrame() { m_World.EndFrame(); }
    // The device draws one pass of either side makes, so that a side drawing nothing shows.
    template <class Run> double CountDraws(Run run)
    {
        GfxDeviceNull& device = m_World.GetDevice();
        device.ClearTrace();
        device.SetTraceEnabled(true);
        RenderNodeQueue queue(kMemTempAlloc);
        run(queue);
        queue.Cleanup();
        device.SetTraceEnabled(false);
        const size_t draws = device.CountTraced("DrawBuffers");
        device.ClearTrace();
        EndFrame();
        return double(draws);
    }

private:
    CommandBufferTestWorld m_World;
    PassContext* m_Context = nullptr;
    RenderingCommandBuffer* m_Buffer = nullptr;
    int32_t m_NameID = -1;
};

void BM_CommandBuffer_VectorAndDrawMesh_Execute(benchmark::State& state)
{
    // A world of its own each run: other benchmarks of the program set up and tear down the
    // registries and the device between runs.
    CommandBufferWorld world;
    RenderNodeQueue queue(kMemTempAlloc);
    for (auto _ : state)
    {
        world.ExecuteBuffer(queue);
        queue.ClearKeepingStorage();
        world.EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kRecordPairs));
    state.counters["draws"] = world.CountDraws([&](RenderNodeQueue& q) { world.ExecuteBuffer(q); });
}
BENCHMARK(BM_CommandBuffer_VectorAndDrawMesh_Execute)->Unit(benchmark::kMillisecond);

void BM_CommandBuffer_VectorAndDrawMesh_Direct(benchmark::State& state)
{
    // A world of its own each run: other benchmarks of the program set up and tear down the
    // registries and the device between runs.
    CommandBufferWorld world;
    RenderNodeQueue queue(kMemTempAlloc);
    for (auto _ : state)
    {
        world.Direct(queue);
        queue.ClearKeepingStorage();
        world.EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kRecordPairs));
    state.counters["draws"] = world.CountDraws([&](RenderNodeQueue& q) { world.Direct(q); });
}
BENCHMARK(BM_CommandBuffer_VectorAndDrawMesh_Direct)->Unit(benchmark::kMillisecond);
} // namespace
