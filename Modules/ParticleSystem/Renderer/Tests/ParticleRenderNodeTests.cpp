// Particle render nodes: the draw ranges of quads and trails, the callbacks by mode and mask, and
// the frame's preparation through to the draws on a recording device.
#include <vector>

#include "Modules/ParticleSystem/Renderer/ParticleJobPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderNodes.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Modules/ParticleSystem/Renderer/Tests/ParticleRendererTestSupport.h"
#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

// A draw can cover at most 16384 quads with 16-bit indices, so 20000 particles split into 16384
// and 3616.
TEST_F(ParticleRendererTest, ManyBillboardsAreDrawnInRangesOfTheSharedPattern)
{
    ParticleRenderState state;
    state.particleCount = 20000;
    state.stride = 36;
    state.vertexByteOffset = 720;
    state.indexByteOffset = 600;
    std::vector<DynamicVBODrawRange> ranges;
    AppendQuadDrawRanges(state, ranges);
    ASSERT_EQ(2u, ranges.size());
    EXPECT_EQ(4u * 16384u, ranges[0].vertexCount);
    EXPECT_EQ(6u * 16384u, ranges[0].indexCount);
    EXPECT_EQ(720u, ranges[0].vertexOffset);
    EXPECT_EQ(4u * 3616u, ranges[1].vertexCount);
    EXPECT_EQ(6u * 3616u, ranges[1].indexCount);
    // The second range moves its vertex start past the first 16384 quads, by 16384 × 4 × 36 =
    // 2359296 bytes. That lets its indices begin at 0 again.
    EXPECT_EQ(720u + 16384u * 4u * 36u, ranges[1].vertexOffset);
    // Both ranges start at the same place in the index data, since they reuse one pattern and
    // differ in vertex offset and length.
    EXPECT_EQ(600u, ranges[0].firstIndex);
    EXPECT_EQ(600u, ranges[1].firstIndex);
}

TEST_F(ParticleRendererTest, TrailsDrawOnlyForTheTrailMaterialOfNodesWithParticles)
{
    struct Case
    {
        const char* what;
        int32_t particles, trailVertices, material;
        bool lit;
        int32_t added;
        uint32_t stride;
    };
    // Material 1 is the trail's and material 0 the particles'. Lighting widens the trail vertex
    // from 24 to 52 bytes. The rows that add nothing have no range to check, so their stride of 0
    // goes unused.
    const Case cases[] = {
        {"trail material", 5, 40, 1, false, 40, 24},  {"lit trail", 5, 40, 1, true, 40, 52},
        {"particle material", 5, 40, 0, false, 0, 0}, {"no particles", 0, 40, 1, false, 0, 0},
        {"no trail vertices", 5, 0, 1, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        ParticleRenderState state;
        state.particleCount = c.particles;
        state.trailVertexCount = c.trailVertices;
        state.trailLighting = c.lit;
        state.trailVertexByteOffset = 96;
        state.trailChunk.id = 7;
        DynamicVBOChunkHandle chunk;
        std::vector<DynamicVBODrawRange> ranges;
        // The result is the number of vertices added, and the chunk is filled in along with the
        // range. A caller can therefore tell from a result of 0 that there is nothing to draw.
        EXPECT_EQ(c.added, AppendTrailDrawRange(state, c.material, chunk, ranges)) << c.what;
        EXPECT_EQ(c.added != 0 ? 1u : 0u, ranges.size()) << c.what;
        if (!ranges.empty())
        {
            EXPECT_EQ(c.stride, ranges[0].stride) << c.what;
            EXPECT_EQ(96u, ranges[0].vertexOffset) << c.what;
            EXPECT_EQ(7u, chunk.id) << c.what;
        }
    }
}

// The callbacks depend on the mesh or quad family and on the mask, while the last argument goes
// into the second half of the batching key. Nodes with different hashes can thus share a callback
// and still have different keys.
TEST_F(ParticleRendererTest, NodesBatchByLayoutAndDrawByModeAndMask)
{
    ParticleRenderNodePayload payload;
    RenderNode plain, masked, mesh, hashed;
    SetParticleRenderNodeCallbacks(plain, &payload, kParticleRenderBillboard, 0, 0);
    SetParticleRenderNodeCallbacks(masked, &payload, kParticleRenderBillboard, 1, 0);
    SetParticleRenderNodeCallbacks(mesh, &payload, kParticleRenderMesh, 0, 0);
    SetParticleRenderNodeCallbacks(hashed, &payload, kParticleRenderStretchedBillboard, 0, 0x1234);
    EXPECT_EQ(1u, plain.m_BatchingKey[0]);
    EXPECT_EQ(0u, plain.m_BatchingKey[1]);
    EXPECT_EQ(0x1234u, hashed.m_BatchingKey[1]);
    // Stretched and plain billboards are both quads drawn with the shared index pattern, so one
    // callback serves both.
    EXPECT_EQ(plain.m_BatchDrawCallback, hashed.m_BatchDrawCallback);
    EXPECT_NE(plain.m_BatchDrawCallback, masked.m_BatchDrawCallback);
    EXPECT_NE(plain.m_BatchDrawCallback, mesh.m_BatchDrawCallback);
    EXPECT_NE(plain.m_DrawCallback, masked.m_DrawCallback);
    // A mask outside the three draws as unmasked.
    RenderNode odd;
    SetParticleRenderNodeCallbacks(odd, &payload, kParticleRenderBillboard, 7, 0);
    EXPECT_EQ(plain.m_BatchDrawCallback, odd.m_BatchDrawCallback);
}

TEST_F(ParticleRendererTest, ThePreparationPlacesEveryVisibleRendererInOneChunk)
{
    ParticleSystemRenderer* a = NewSystemWithRenderer();
    ParticleSystemRenderer* b = NewSystemWithRenderer(Vector3f(3.0f, 0.0f, 0.0f));
    ParticleSystemRenderer* empty = NewSystemWithRenderer();
    AddParticlesTo(a->GetParticleSystem()->GetParticleBuffer(), {Vector3f::zero, Vector3f::one, Vector3f::zero});
    AddParticlesTo(b->GetParticleSystem()->GetParticleBuffer(), {Vector3f::zero});
    ParticleSystemRenderer* renderers[] = {a, b, empty};
    // The translation puts the particles ten units in front of a camera that looks along negative
    // z.
    ParticleCameraState camera;
    camera.worldToCamera.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    PrepareRenderData(renderers, 3, camera);
    // The preparation may leave geometry jobs running. They are completed before the results are
    // read and before the systems are destroyed.
    CompleteParticleGeometryJobs();
    const ParticleRenderState& sa = a->GetRenderState();
    const ParticleRenderState& sb = b->GetRenderState();
    EXPECT_EQ(3, sa.particleCount);
    EXPECT_EQ(1, sb.particleCount);
    EXPECT_EQ(0, empty->GetRenderState().particleCount);
    EXPECT_EQ(36, sa.stride);
    EXPECT_EQ(0, sa.vertexByteOffset);
    // The three particles of the first system round up to four, so its slot takes 4 × 4 = 16
    // vertices of 36 bytes. The second system starts right behind it, at byte 576.
    EXPECT_EQ(16 * 36, sb.vertexByteOffset);
    EXPECT_NE(0u, sa.particleChunk.id);
    EXPECT_EQ(sa.particleChunk.id, sb.particleChunk.id);
    // A renderer without particles gets no chunk, and an id of 0 is how the draw side can see
    // that.
    EXPECT_EQ(0u, empty->GetRenderState().particleChunk.id);
    DestroyObjectImmediate(&a->GetGameObject(), true);
    DestroyObjectImmediate(&b->GetGameObject(), true);
    DestroyObjectImmediate(&empty->GetGameObject(), true);
}

TEST_F(ParticleRendererTest, MeshBatchesStopShortOfSixteenBitIndices)
{
    struct Case
    {
        const char* what;
        size_t particles;
        int32_t batches;
        int32_t lastParticleEnd;
        size_t warnings;
    };
    // A batch holds 218 particles: 218 × 300 = 65400 vertices still fit 16-bit indices, and one
    // more would need 65700. Eight batches end at 8 × 218 = 1744, so 256 of the 2000 particles are
    // dropped. For 1000 particles, four full batches take 872 and the fifth takes 128.
    const Case cases[] = {
        {"2000 particles: 8 batches, the rest dropped", 2000, 8, 1744, 1},
        {"1000 particles: 5 batches", 1000, 5, 1000, 0},
        {"218 particles: one full batch", 218, 1, 218, 0},
        {"219 particles: the 219th opens a second", 219, 2, 219, 0},
        {"none", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The recorder is made anew for each case, before the batches are built, so the count
        // holds the warnings of that case alone.
        ParticleLogRecorder log;
        ParticleMeshList list;
        list.meshCount = 1;
        list.meshes[0].vertexCount = 300;
        list.meshes[0].indexCount = 900;
        std::vector<uint32_t> seeds(c.particles);
        for (size_t i = 0; i < seeds.size(); ++i)
            seeds[i] = uint32_t(i * 2654435761u);
        // With a single mesh the seeds cannot change the outcome; they matter once there are
        // several meshes to choose from.
        BuildParticleMeshBatches(list, seeds.data(), seeds.size());
        EXPECT_EQ(c.batches, list.batchCount) << c.what;
        if (c.batches > 0)
        {
            EXPECT_EQ(218, list.batchParticleEnds[0]) << c.what;
            // The ends are running totals over the batches and not sizes, so the first end is also
            // the size of the first batch: 218 × 300 = 65400, or less when there are fewer
            // particles.
            EXPECT_EQ(std::min<int32_t>(218, int32_t(c.particles)) * 300, list.batchVertexEnds[0]) << c.what;
            EXPECT_EQ(c.lastParticleEnd, list.batchParticleEnds[c.batches - 1]) << c.what;
            EXPECT_EQ(c.lastParticleEnd * 900, list.batchIndexEnds[c.batches - 1]) << c.what;
        }
        // The text carries the totals asked for: 2000 × 300 = 600000 vertices against 8 × 65535 =
        // 524280. Whole particles fill slightly less than that, 1744 × 300 = 523200.
        EXPECT_EQ(c.warnings, log.Count("Mesh particle system has too many vertices - some particles will be ignored "
                                        "(600000 exceeds limit of 524280)"))
            << c.what;
    }
}

// A particle must keep its mesh from frame to frame, so the choice may depend on nothing but the
// seed and the mesh count. Asking again with the same seeds has to give the same list.
TEST_F(ParticleRendererTest, AParticlesMeshFollowsItsSeedAlone)
{
    std::vector<int32_t> first, again;
    int32_t counts[2] = {0, 0};
    for (uint32_t seed = 0; seed < 400; ++seed)
    {
        first.push_back(ChooseParticleMesh(seed * 7919u, 2));
        // The result is used as an index here, so it has to be 0 or 1 for two meshes.
        ++counts[first.back()];
    }
    for (uint32_t seed = 0; seed < 400; ++seed)
        again.push_back(ChooseParticleMesh(seed * 7919u, 2));
    EXPECT_EQ(first, again);
    // Both meshes are drawn.
    EXPECT_GT(counts[0], 100);
    EXPECT_GT(counts[1], 100);
    // With one mesh the answer is 0 whatever the seed.
    EXPECT_EQ(0, ChooseParticleMesh(12345u, 1));
}

TEST_F(ParticleRendererTest, MeshBatchesDrawFromTheirOwnRanges)
{
    ParticleRenderState state;
    state.particleCount = 500;
    state.stride = 52;
    state.vertexByteOffset = 104;
    state.indexByteOffset = 600;
    state.meshList.batchCount = 2;
    // Batch ends are cumulative, so a batch starts where the one before it ended: the second has
    // 90000 - 65400 = 24600 vertices and 1500 - 1000 = 500 indices.
    state.meshList.batchVertexEnds[0] = 65400;
    state.meshList.batchVertexEnds[1] = 90000;
    state.meshList.batchIndexEnds[0] = 1000;
    state.meshList.batchIndexEnds[1] = 1500;
    std::vector<DynamicVBODrawRange> ranges;
    AppendMeshDrawRanges(state, ranges);
    ASSERT_EQ(2u, ranges.size());
    EXPECT_EQ(104u, ranges[0].vertexOffset);
    EXPECT_EQ(65400u, ranges[0].vertexCount);
    EXPECT_EQ(600u, ranges[0].firstIndex);
    EXPECT_EQ(1000u, ranges[0].indexCount);
    // The vertex start moves by whole vertices of 52 bytes, so the indices of the second batch
    // count from 0 again and stay within 16 bits.
    EXPECT_EQ(104u + 52u * 65400u, ranges[1].vertexOffset);
    EXPECT_EQ(90000u - 65400u, ranges[1].vertexCount);
    // The index start is measured in bytes: 1000 indices of two bytes follow the 600 bytes in
    // front of this renderer's indices.
    EXPECT_EQ(600u + 2u * 1000u, ranges[1].firstIndex);
    EXPECT_EQ(500u, ranges[1].indexCount);
}

// The nodes hand the batch callback alternating particle and trail items. It has to gather them by
// kind, so that six items end in two draws instead of six.
TEST_F(ParticleRendererTest, ThreeRenderersOfOneMaterialDrawOneTrailAndOneParticleDraw)
{
    InitializeStaticVertexFormats();
    DynamicVBOMemory& vbo = static_cast<DynamicVBOMemory&>(device.GetDynamicVBO());
    DynamicVBOChunkHandle particles, trails;
    // The chunk holds three slots of 16 vertices, one group of four quads for each node. The trail
    // chunk below holds three strips of 10 vertices and has no indices.
    ASSERT_TRUE(vbo.GetChunk(36, 48, 72, kPrimitiveTriangles, particles));
    vbo.ReleaseChunk(particles, 48, 72);
    ASSERT_TRUE(vbo.GetChunk(24, 30, 0, kPrimitiveTriangleStrip, trails));
    vbo.ReleaseChunk(trails, 30, 0);
    ParticleRendererSettings settings;
    settings.Reset();
    ParticleVertexLayout layout;
    UpdateParticleVertexLayout(settings, ParticleLayoutMeshInfo(), layout);

    RenderNodeQueue queue(kMemTempAlloc);
    ASSERT_TRUE(queue.ReserveNodes(3));
    ParticleRenderNodePayload payloads[3];
    std::vector<RenderNodeRunItem> items;
    for (int n = 0; n < 3; ++n)
    {
        ParticleRenderState& state = payloads[n].state;
        state.particleChunk = particles;
        state.particleCount = 4;
        state.stride = 36;
        state.vertexFormat = layout.format;
        state.vertexByteOffset = n * 16 * 36;
        state.trailChunk = trails;
        state.trailVertexCount = 10;
        state.trailVertexByteOffset = n * 10 * 24;
        // The payloads are separate objects that the nodes point to. They have to outlive the
        // draws, and changes made to them later are seen by the next draw.
        const int32_t index = queue.AddNode();
        SetParticleRenderNodeCallbacks(queue.GetNode(index), &payloads[n], kParticleRenderBillboard, 0, 0);
        // The second number is the material: 0 draws the node's particles and 1 its trail.
        items.push_back({index, 0});
        items.push_back({index, 1});
    }
    vbo.ClearDrawnChunks();
    RenderNodeRun run;
    run.items = items.data();
    run.count = int(items.size());
    // The callback of the first node draws the whole run, which works because the three nodes were
    // set up with the same mode, mask and hash.
    queue.GetNode(0).m_BatchDrawCallback(queue, run, int(layout.channelMask));
    EXPECT_EQ(2u, vbo.GetDrawnChunks().size());

    // Trails without particles draw nothing at all.
    for (ParticleRenderNodePayload& payload : payloads)
        payload.state.particleCount = 0;
    vbo.ClearDrawnChunks();
    queue.GetNode(0).m_BatchDrawCallback(queue, run, int(layout.channelMask));
    EXPECT_EQ(0u, vbo.GetDrawnChunks().size());
}

namespace
{
void UpdateAllRenderers()
{
    RendererUpdateManager::Get()->UpdateAll(*GetRendererRegistry());
}
} // namespace

// The bounds are passed as centre and extent. Two updates with an advance of the frame counter
// between them show how the current matrix becomes the previous one.
TEST_F(ParticleRendererTest, TheRendererKeepsTheSystemsBoundsAndItsMotionHistory)
{
    ParticleSystemRenderer* renderer = NewSystemWithRenderer(Vector3f(1.0f, 2.0f, 3.0f));
    renderer->SetParticleBounds(Vector3f(1.0f, 4.0f, 3.0f), Vector3f(0.5f, 2.0f, 0.5f));
    UpdateAllRenderers();
    // This is a reference, so the checks after the second update see the new values.
    const BaseRendererData& data = renderer->GetRendererData();
    EXPECT_EQ(Vector3f(1.0f, 4.0f, 3.0f), data.m_WorldBounds.GetCenter());
    EXPECT_EQ(Vector3f(0.5f, 2.0f, 0.5f), data.m_WorldBounds.GetExtent());
    // The registry keeps a copy of the bounds, indexed by scene handle, and it has to agree with
    // the renderer's own.
    EXPECT_EQ(Vector3f(1.0f, 4.0f, 3.0f), GetRendererRegistry()->GetBounds()[renderer->GetSceneHandle()].GetCenter());
    // Local bounds in the transform's frame: the centre 2 above its origin.
    EXPECT_NEAR(2.0f, data.m_LocalBounds.GetCenter().y, 1e-5f);
    // The first frame seen: no motion.
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), data.m_PreviousWorldMatrix.GetPosition());

    // The counter has to advance before the second update. That makes the update a new frame, in
    // which the old matrix moves into the history before the new position is stored.
    RendererUpdateManager::Get()->AdvanceFrameCounter();
    static_cast<Transform*>(renderer->GetGameObject().GetTransformComponent())->SetPosition(Vector3f(5.0f, 2.0f, 3.0f));
    UpdateAllRenderers();
    EXPECT_EQ(Vector3f(5.0f, 2.0f, 3.0f), data.m_WorldMatrix.GetPosition());
    // The previous matrix still has x = 1 while the current one has 5, so the motion between the
    // two frames is 4 along x.
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), data.m_PreviousWorldMatrix.GetPosition());
    DestroyObjectImmediate(&renderer->GetGameObject(), true);
}

TEST_F(ParticleRendererTest, ARendererWithoutASystemHasPointBoundsAtItsTransform)
{
    GameObject* gameObject = Produce<GameObject>();
    Transform* transform = Produce<Transform>();
    // The transform is added and placed before the renderer, so the renderer finds a position for
    // its bounds.
    gameObject->AddComponentInternal(transform);
    transform->SetPosition(Vector3f(-2.0f, 7.0f, 1.0f));
    gameObject->Activate();
    ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(
        AddComponent(*gameObject, ParticleSystemRenderer::GetClassTypeRecord(), nullptr));
    // Bounds set by hand must not count without a system: the update replaces the centre (9, 9, 9)
    // and the unit extent with a point at the transform.
    renderer->SetParticleBounds(Vector3f(9.0f, 9.0f, 9.0f), Vector3f::one);
    UpdateAllRenderers();
    const BaseRendererData& data = renderer->GetRendererData();
    EXPECT_EQ(Vector3f(-2.0f, 7.0f, 1.0f), data.m_WorldBounds.GetCenter());
    EXPECT_EQ(Vector3f::zero, data.m_WorldBounds.GetExtent());
    EXPECT_EQ(Vector3f::zero, data.m_LocalBounds.GetExtent());
    DestroyObjectImmediate(gameObject, true);
}

namespace
{
// The stencil states the draws set, with their reference values.
class StencilRecordingDevice : public DrawRecordingDevice
{
public:
    // The state is noted before the call is passed on, so the base device still behaves as it
    // would without the recording.
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override
    {
        stencils.push_back({state, stencilRef});
        DrawRecordingDevice::SetStencilState(state, stencilRef);
    }
    std::vector<std::pair<const DeviceStencilState*, int>> stencils;
};
} // namespace

TEST_F(ParticleRendererTest, MaskedParticlesTestTheStencilAgainstOne)
{
    StencilRecordingDevice recording;
    // The recording device lives on this test's stack, so the fixture's device has to be put back
    // before the test ends.
    SetGfxDevice(&recording);
    // The states are made once the device exists, as a device's creation does.
    GetGlobalCallbackRegistry().graphicsDeviceCreated.Invoke();
    ASSERT_NE(nullptr, GetParticleMaskStencilState(1));
    ASSERT_NE(nullptr, GetParticleMaskStencilState(2));
    EXPECT_NE(GetParticleMaskStencilState(1), GetParticleMaskStencilState(2));
    RenderNodeQueue queue(kMemTempAlloc);
    ASSERT_TRUE(queue.ReserveNodes(1));
    ParticleRenderNodePayload payload;
    const int32_t index = queue.AddNode();
    RenderNodeRunItem item = {index, 0};
    RenderNodeRun run;
    run.items = &item;
    run.count = 1;
    // Mask 0 leaves the stencil alone. Masks 1 and 2 each set a state of their own, both with the
    // reference value 1, so the difference between them lies in the state and not in the
    // reference.
    for (int mask = 0; mask < 3; ++mask)
    {
        recording.stencils.clear();
        SetParticleRenderNodeCallbacks(queue.GetNode(index), &payload, kParticleRenderBillboard, mask, 0);
        // The payload has no particles and no chunk, yet the stencil is still expected: setting it
        // does not depend on there being geometry to draw.
        queue.GetNode(index).m_DrawCallback(queue, uint32_t(index), 0, 0);
        if (mask == 0)
            EXPECT_TRUE(recording.stencils.empty());
        else
        {
            ASSERT_EQ(1u, recording.stencils.size()) << mask;
            EXPECT_EQ(GetParticleMaskStencilState(mask), recording.stencils[0].first);
            EXPECT_EQ(1, recording.stencils[0].second);
        }
    }
    // The device going away takes the states along.
    GetGlobalCallbackRegistry().graphicsDeviceEvent.Invoke(1);
    EXPECT_EQ(nullptr, GetParticleMaskStencilState(1));
    SetGfxDevice(&device);
}

TEST_F(ParticleRendererTest, AMeshNodeDrawsEachBatchFromItsChunk)
{
    DynamicVBOMemory& vbo = static_cast<DynamicVBOMemory&>(device.GetDynamicVBO());
    DynamicVBOChunkHandle chunk;
    // Room for two batches: the first takes 400 vertices and 1200 indices, and the second the
    // remaining 200 and 600.
    ASSERT_TRUE(vbo.GetChunk(40, 600, 1800, kPrimitiveTriangles, chunk));
    vbo.ReleaseChunk(chunk, 600, 1800);
    ParticleRendererSettings settings;
    settings.Reset();
    ParticleVertexLayout layout;
    UpdateParticleVertexLayout(settings, ParticleLayoutMeshInfo(), layout);

    RenderNodeQueue queue(kMemTempAlloc);
    ASSERT_TRUE(queue.ReserveNodes(1));
    ParticleRenderNodePayload payload;
    // The mode is given both here and to the callback setup further down, and the two have to
    // agree.
    payload.renderMode = kParticleRenderMesh;
    payload.state.particleChunk = chunk;
    payload.state.particleCount = 3;
    payload.state.stride = 40;
    payload.state.vertexFormat = layout.format;
    payload.state.meshList.meshCount = 1;
    payload.state.meshList.batchCount = 2;
    payload.state.meshList.batchVertexEnds[0] = 400;
    payload.state.meshList.batchVertexEnds[1] = 600;
    payload.state.meshList.batchIndexEnds[0] = 1200;
    payload.state.meshList.batchIndexEnds[1] = 1800;
    const int32_t index = queue.AddNode();
    SetParticleRenderNodeCallbacks(queue.GetNode(index), &payload, kParticleRenderMesh, 0, 0);
    vbo.ClearDrawnChunks();
    queue.GetNode(index).m_DrawCallback(queue, uint32_t(index), int(layout.channelMask), 0);
    // Both batches come from the same chunk, so the list records a chunk for each draw and not
    // each chunk once.
    EXPECT_EQ(2u, vbo.GetDrawnChunks().size());
    // The trail material's item draws no particles.
    vbo.ClearDrawnChunks();
    // The last argument is the material index. The payload was given no trail vertices, so
    // material 1 has nothing to draw either.
    queue.GetNode(index).m_DrawCallback(queue, uint32_t(index), int(layout.channelMask), 1);
    EXPECT_EQ(0u, vbo.GetDrawnChunks().size());
}
