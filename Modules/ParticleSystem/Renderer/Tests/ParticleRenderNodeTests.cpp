// Particle render nodes: the draw ranges of quads and trails, the callbacks by mode and mask, and
// the frame's preparation through to the draws on a recording device.
#include <vector>

#include "Modules/ParticleSystem/Renderer/ParticleJobPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderNodes.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Modules/ParticleSystem/Renderer/Tests/ParticleRendererTestSupport.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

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
    EXPECT_EQ(720u + 16384u * 4u * 36u, ranges[1].vertexOffset);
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
    ParticleCameraState camera;
    camera.worldToCamera.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    PrepareRenderData(renderers, 3, camera);
    CompleteParticleGeometryJobs();
    const ParticleRenderState& sa = a->GetRenderState();
    const ParticleRenderState& sb = b->GetRenderState();
    EXPECT_EQ(3, sa.particleCount);
    EXPECT_EQ(1, sb.particleCount);
    EXPECT_EQ(0, empty->GetRenderState().particleCount);
    EXPECT_EQ(36, sa.stride);
    EXPECT_EQ(0, sa.vertexByteOffset);
    EXPECT_EQ(16 * 36, sb.vertexByteOffset);
    EXPECT_NE(0u, sa.particleChunk.id);
    EXPECT_EQ(sa.particleChunk.id, sb.particleChunk.id);
    EXPECT_EQ(0u, empty->GetRenderState().particleChunk.id);
    DestroyObjectImmediate(&a->GetGameObject(), true);
    DestroyObjectImmediate(&b->GetGameObject(), true);
    DestroyObjectImmediate(&empty->GetGameObject(), true);
}
