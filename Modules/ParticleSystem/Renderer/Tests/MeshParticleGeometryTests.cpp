// The mesh mode's geometry: batches and the mesh pick (shared with the renderer's batch count), the
// instance transform, and the vertex writer's channels and texture-sheet remap. Expected values are
// the worked cases of the geometry's description unless a case says otherwise.
#include <cstring>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Renderer/MeshParticleGeometry.h"
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJob.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderNodes.h"
#include "Modules/ParticleSystem/Renderer/Tests/ParticleRendererTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"

namespace
{
// Checks mesh particle output byte by byte against small meshes whose vertices can be told apart
// by their x position. The fixture builds systems, mesh entries and job records with identity
// matrices, so that what comes out can be compared directly with the mesh, and it keeps every
// renderer and shared geometry for release at the end. Most vertex tests run a generator through
// one helper and derive the vertex count from how far the write cursor moved. The others call the
// transform, the sheet remap or the renderer's list building directly.
class MeshParticleGeometryTest : public ParticleRendererTest
{
protected:
    // The renderers' objects go first, then the geometry references taken for the entries, and the
    // base fixture last.
    void TearDown() override
    {
        for (ParticleSystemRenderer* renderer : m_Renderers)
            DestroyObjectImmediate(&renderer->GetGameObject(), true);
        for (SharedGeometry* shared : m_Held)
            shared->Release();
        ParticleRendererTest::TearDown();
    }

    // The renderer is remembered so that the teardown destroys its object; a test must not destroy
    // it itself.
    ParticleSystemRenderer* NewRendered()
    {
        m_Renderers.push_back(NewSystemWithRenderer());
        return m_Renderers.back();
    }

    // A rendered system holding one particle of colour 0x80402010.
    ParticleSystem* NewSystemWithOneParticle()
    {
        ParticleSystem* system = NewRendered()->GetParticleSystem();
        AddParticles(system->GetParticleBuffer(), 1);
        return system;
    }

    // A mesh entry of `vertices` positions along x (normals (0, 0, 1) when asked), one triangle.
    ParticleMeshEntry NewEntry(uint32_t vertices, bool withNormals = false)
    {
        Mesh* mesh = Produce<Mesh>();
        std::vector<Vector3f> positions(vertices);
        // Each vertex has its own index as x, which lets a test recognise it in the output.
        for (uint32_t i = 0; i < vertices; ++i)
            positions[i] = Vector3f(float(i), 0.0f, 0.0f);
        mesh->SetVertices(positions.data(), positions.size());
        if (withNormals)
        {
            std::vector<Vector3f> normals(vertices, Vector3f(0, 0, 1));
            mesh->SetNormals(normals.data(), normals.size());
        }
        ParticleMeshEntry entry;
        // The reference acquired here is held by the fixture and not by the list, so tests that
        // use these entries do not release the list.
        entry.shared = mesh->AcquireSharedData();
        m_Held.push_back(entry.shared);
        // The indices are a static array, so the entry can point at them without owning them. They
        // stay at one triangle whatever the vertex count, so each particle needs three indices
        // even with a very large mesh.
        entry.indices = kTriangle;
        entry.indexCount = 3;
        entry.vertexCount = int32_t(vertices);
        return entry;
    }

    // A job record for world-space particles with the given stream list.
    static void PrepareJob(ParticleGeometryJobRecord& job, std::initializer_list<uint8_t> streams)
    {
        // The record starts from its default state so that nothing carries over when a test
        // prepares it again in a loop.
        job = ParticleGeometryJobRecord();
        job.cameraToWorld = Matrix4x4f::identity;
        job.simulationToWorld = Matrix4x4f::identity;
        job.emitterRotation = Matrix4x4f::identity;
        job.emitterScale = Vector3f(1, 1, 1);
        job.settings.Reset();
        job.settings.renderAlignment = kParticleRenderSpaceWorld;
        // The end marker fills the list first, so the ids copied in below are terminated as long
        // as they are fewer than the array's entries.
        std::memset(job.meshStreams, kParticleVertexStreamEnd, sizeof(job.meshStreams));
        size_t n = 0;
        for (uint8_t id : streams)
            job.meshStreams[n++] = id;
    }

    // All particles share one seed and lie at the origin. The colour and rotation are set after
    // the fill so that the expected bytes do not depend on what it put there.
    static void AddParticles(ParticleBuffer& buffer, size_t count, uint32_t seed = 1)
    {
        std::vector<PlacedParticle> placed(count,
                                           PlacedParticle{Vector3f(0, 0, 0), Vector3f(0, 0, 0), 10.0f, 1.0f, seed});
        FillParticles(buffer, placed);
        for (size_t i = 0; i < count; ++i)
        {
            buffer.color[i] = 0x80402010u;
            buffer.rotation.z[i] = 0.0f;
        }
    }

    static constexpr uint16_t kTriangle[3] = {0, 1, 2};
    std::vector<SharedGeometry*> m_Held;
    std::vector<ParticleSystemRenderer*> m_Renderers;
};

// Vertices written: the distance the cursor moved over the position-only stride.
size_t Generate(const ParticleMeshList& list, const ParticleGeometryJobRecord& job, const ParticleBuffer& buffer,
                const ParticleSystemModuleSet& modules, std::vector<uint8_t>& vertexBytes,
                std::vector<uint16_t>& indices, size_t stride)
{
    ParticleRenderScratch scratch;
    // The colours are copied because the scratch takes a pointer to them; the vector has to
    // outlive the generator call.
    std::vector<uint32_t> colors(buffer.color.begin(), buffer.color.end());
    scratch.colors = colors.data();
    scratch.count = buffer.GetParticleCount();
    uint8_t* v = vertexBytes.data();
    uint16_t* i = indices.data();
    // The mesh count selects the generator, so a test reaches the random pick only with a count
    // other than one.
    if (list.meshCount == 1)
        GenerateMeshParticlesSingleMesh(list, job, buffer, scratch, job.settings, modules, v, i);
    else
        GenerateMeshParticlesRandomMesh(list, job, buffer, scratch, job.settings, modules, v, i);
    // The generator moves the cursor by reference. The stride must match the job's stream list, or
    // the count is wrong: three vertices of 28 bytes move it by 84, and 84 / 28 = 3.
    return size_t(v - vertexBytes.data()) / stride;
}
} // namespace

TEST_F(MeshParticleGeometryTest, BatchesStayBelow65535VerticesAndStopAtEight)
{
    // With 30000 vertices two particles make 60000 and a third would make 90000, so eight batches
    // hold 16. With 65535 even one particle is not below the limit: the first batch closes empty
    // and the other seven hold one each.
    const struct
    {
        uint32_t vertices;
        size_t drawn;
        int firstBatchParticles;
    } cases[] = {{30000, 16, 2}, {65535, 7, 0}};
    for (const auto& c : cases)
    {
        // A recorder for each case keeps its line count apart from the other's.
        ParticleLogRecorder log;
        ParticleSystemRenderer* renderer = NewRendered();
        ParticleSystem* system = renderer->GetParticleSystem();
        ParticleBuffer& buffer = system->GetParticleBuffer();
        AddParticles(buffer, 20);
        ParticleGeometryJobRecord job;
        PrepareJob(job, {kParticleVertexStreamPosition});
        ParticleMeshList list;
        list.meshCount = 1;
        list.meshes[0] = NewEntry(c.vertices);
        // There is room for all 20 particles at 12 bytes a vertex, although fewer are expected to
        // be drawn.
        std::vector<uint8_t> vertexBytes(size_t(c.vertices) * 20 * 12);
        std::vector<uint16_t> indices(3 * 20, 0xFFFF);
        EXPECT_EQ(c.drawn * c.vertices, Generate(list, job, buffer, system->GetModules(), vertexBytes, indices, 12));
        // The renderer's batches agree: the same first batch, eight of them.
        BuildParticleMeshBatches(list, buffer.randomSeed.data(), buffer.GetParticleCount());
        EXPECT_EQ(8, list.batchCount);
        EXPECT_EQ(c.firstBatchParticles, list.batchParticleEnds[0]);
        // The ends are running totals of particles, so the last one equals the number drawn.
        EXPECT_EQ(int32_t(c.drawn), list.batchParticleEnds[7]);
        // The generator and the batch builder have both run by now, and together they may log only
        // one line.
        EXPECT_EQ(1u, log.lines.size());
        // Only this case puts two particles in a batch, so only here is there an offset index to
        // check.
        if (c.vertices == 30000)
        {
            // The second particle is rebased in batch 0; the third opens batch 1 at 0 again.
            EXPECT_EQ(30000, indices[3]);
            EXPECT_EQ(0, indices[6]);
            EXPECT_EQ(1, indices[7]);
        }
    }
}

TEST_F(MeshParticleGeometryTest, TheSeedPicksTheMeshInTheGeneratorAndTheRenderer)
{
    // No published seed: found by search as one whose 23-bit draw is all ones, so r = 1.
    const uint32_t kAllOnes = 9585553u;
    // Stops the test if the random draw ever changes, since the seed would then no longer reach
    // the edge case.
    ASSERT_EQ(0x7FFFFFu, ParticleRandom01Bits(kAllOnes, 0xBC524E5Fu));
    // A draw of 1 times 3 meshes gives 3, one past the end, so the pick has to be held to the last
    // index, 2.
    EXPECT_EQ(2, ChooseParticleMesh(kAllOnes, 3));
    ParticleSystemRenderer* renderer = NewRendered();
    ParticleSystem* system = renderer->GetParticleSystem();
    ParticleBuffer& buffer = system->GetParticleBuffer();
    AddParticles(buffer, 1, kAllOnes);
    ParticleGeometryJobRecord job;
    PrepareJob(job, {kParticleVertexStreamPosition});
    ParticleMeshList list;
    list.meshCount = 3;
    // The three meshes differ in vertex count, so the number of vertices written tells which one
    // was picked.
    list.meshes[0] = NewEntry(3);
    list.meshes[1] = NewEntry(4);
    list.meshes[2] = NewEntry(5);
    // Sized for the largest mesh, which is also the one expected.
    std::vector<uint8_t> vertexBytes(5 * 12);
    std::vector<uint16_t> indices(3);
    EXPECT_EQ(5u, Generate(list, job, buffer, system->GetModules(), vertexBytes, indices, 12));
}

TEST_F(MeshParticleGeometryTest, TheInstanceTransformAlignsScalesAndOffsetsThePivot)
{
    ParticleSystem* system = NewSystemWithOneParticle();
    ParticleBuffer& buffer = system->GetParticleBuffer();
    // Only x is set, and the expected values below show it scaling all three axes.
    buffer.size.x[0] = 2.0f;
    ParticleGeometryJobRecord job;
    PrepareJob(job, {kParticleVertexStreamPosition});
    job.settings.pivot = Vector3f(1, 2, 3);
    const MeshInstanceTransform t =
        BuildMeshInstanceTransform(job, buffer, job.settings, system->GetModules(), Matrix4x4f::identity, 0);
    // The pivot (1, 2, 3) has its axes rearranged to (1, -3, 2) and is then multiplied by the size
    // 2.
    EXPECT_EQ(Vector3f(2, -6, 4), t.pivotOffset);
    // The size scales the offset vertex once more.
    EXPECT_EQ(Vector3f(4, -12, 8), t.vertex.MultiplyPoint3(t.pivotOffset));
    // A particle at the end of its life collapses onto its position.
    buffer.agePercent[0] = 100.0f;
    const MeshInstanceTransform dead =
        BuildMeshInstanceTransform(job, buffer, job.settings, system->GetModules(), Matrix4x4f::identity, 0);
    // The particle lies at the origin, so an arbitrary mesh point must end up there once the scale
    // is zero.
    EXPECT_EQ(Vector3f(0, 0, 0), dead.vertex.MultiplyPoint3(Vector3f(5, 5, 5)));

    // View alignment with an identity camera negates every axis.
    const Matrix4x4f view = BaseMeshAlignment(job, kParticleRenderSpaceView);
    EXPECT_EQ(Vector3f(-1, -2, -3), view.MultiplyPoint3(Vector3f(1, 2, 3)));
    EXPECT_EQ(Vector3f(1, 2, 3), BaseMeshAlignment(job, kParticleRenderSpaceWorld).MultiplyPoint3(Vector3f(1, 2, 3)));
}

TEST_F(MeshParticleGeometryTest, MissingChannelsGiveZeroNormalsAndTheParticleColour)
{
    ParticleSystem* system = NewSystemWithOneParticle();
    ParticleBuffer& buffer = system->GetParticleBuffer();
    ParticleGeometryJobRecord job;
    PrepareJob(job, {kParticleVertexStreamPosition, kParticleVertexStreamNormal, kParticleVertexStreamColor});
    ParticleMeshList list;
    list.meshCount = 1;
    // This mesh has positions only, while the stream list also asks for a normal and a colour.
    list.meshes[0] = NewEntry(3);
    // Position, normal, colour: 28 bytes a vertex.
    std::vector<uint8_t> vertexBytes(3 * 28);
    std::vector<uint16_t> indices(3);
    // The reads below rely on three full vertices, so a wrong count ends the test here.
    ASSERT_EQ(3u, Generate(list, job, buffer, system->GetModules(), vertexBytes, indices, 28));
    for (size_t v = 0; v < 3; ++v)
    {
        float normal[3];
        uint32_t color;
        // The position takes bytes 0 to 11, the normal 12 to 23 and the colour 24 to 27. Copying
        // out avoids reading floats through a byte pointer.
        std::memcpy(normal, &vertexBytes[v * 28 + 12], sizeof(normal));
        std::memcpy(&color, &vertexBytes[v * 28 + 24], sizeof(color));
        EXPECT_EQ(0.0f, normal[0]);
        EXPECT_EQ(0.0f, normal[2]);
        EXPECT_EQ(0x80402010u, color);
    }
}

// Each of the eight presences of normal, colour and tangent in the stream list has its own writer:
// a vertex holds the position, then only the listed attributes in channel order (normal 12 bytes,
// colour 4, tangent 16). The mesh has normals (0, 0, 1) but no colours or tangents, so the colour is
// the particle's and the tangent (0, 0, 0, 0).
TEST_F(MeshParticleGeometryTest, EachPresenceOfNormalColourAndTangentWritesItsOwnLayout)
{
    ParticleSystem* system = NewSystemWithOneParticle();
    ParticleBuffer& buffer = system->GetParticleBuffer();
    ParticleMeshList list;
    list.meshCount = 1;
    list.meshes[0] = NewEntry(3, true);
    // The three low bits stand for normal, colour and tangent; 5, for example, lists normal and
    // tangent without colour.
    for (int presence = 0; presence < 8; ++presence)
    {
        const bool normal = (presence & 1) != 0, color = (presence & 2) != 0, tangent = (presence & 4) != 0;
        SCOPED_TRACE(presence);
        ParticleGeometryJobRecord job;
        PrepareJob(job, {kParticleVertexStreamPosition});
        // The position already has entry 0, so the optional ids start at entry 1 and follow one
        // another without gaps.
        size_t n = 1;
        for (const auto& listed :
             {std::make_pair(normal, kParticleVertexStreamNormal), std::make_pair(color, kParticleVertexStreamColor),
              std::make_pair(tangent, kParticleVertexStreamTangent)})
            if (listed.first)
                job.meshStreams[n++] = uint8_t(listed.second);
        // For presence 5 this is 12 + 12 + 16 = 40 bytes.
        const size_t stride = 12 + (normal ? 12 : 0) + (color ? 4 : 0) + (tangent ? 16 : 0);
        // The 64 spare bytes hold a known pattern, so a writer that emits an attribute not listed
        // changes the first of them instead of running off the buffer.
        std::vector<uint8_t> vertexBytes(3 * stride + 64, 0xAB);
        std::vector<uint16_t> indices(3);
        ASSERT_EQ(3u, Generate(list, job, buffer, system->GetModules(), vertexBytes, indices, stride));
        EXPECT_EQ(0xAB, vertexBytes[3 * stride]) << "nothing past the last vertex";
        for (size_t v = 0; v < 3; ++v)
        {
            // The pointer moves on only past attributes that are present, in the order the writer
            // lays them out.
            const uint8_t* at = &vertexBytes[v * stride];
            float position[3];
            std::memcpy(position, at, sizeof(position));
            // The x position equals the vertex number, so a wrong stride shows from the second
            // vertex on.
            EXPECT_EQ(float(v), position[0]);
            at += 12;
            if (normal)
            {
                float n3[3];
                std::memcpy(n3, at, sizeof(n3));
                EXPECT_EQ(1.0f, n3[2]);
                at += 12;
            }
            if (color)
            {
                uint32_t packed;
                std::memcpy(&packed, at, sizeof(packed));
                EXPECT_EQ(0x80402010u, packed);
                at += 4;
            }
            if (tangent)
            {
                float t4[4];
                std::memcpy(t4, at, sizeof(t4));
                for (float c : t4)
                    EXPECT_EQ(0.0f, c);
            }
        }
    }
}

TEST_F(MeshParticleGeometryTest, SheetCoordinatesLandOnTheFrameTile)
{
    // 4 tiles across and down, 16 frames.
    const float w = 0.25f, h = 0.25f;
    // 5/16 of 16 frames is tile 5, in column 1 and row 1 of four. The mesh's 0.5 then lands at s =
    // 1.5 × 0.25 = 0.375 and t = 1 - 0.5 + 0.125 = 0.625, as rows count down from the top.
    const SheetRemap five = RemapSheetCoordinate(0.5f, 0.5f, 0, 5.0f / 16.0f, 16.0f, 4, w, h, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(0.25f * 1.5f, five.s);
    EXPECT_FLOAT_EQ(1.0f - 2.0f * h + h * 0.5f, five.t);
    const SheetRemap current = RemapSheetCoordinate(0.0f, 0.0f, 0, 0.99f, 16.0f, 4, w, h, nullptr, 0, 0);
    // The third argument asks for the following tile; the frame position, 0.99 × 16 = 15.84, is
    // the same for both calls.
    const SheetRemap next = RemapSheetCoordinate(0.0f, 0.0f, 1, 0.99f, 16.0f, 4, w, h, nullptr, 0, 0);
    // Tile 15 (column 3, row 3), then tile 16 past the last (column 0, row 4, below the texture).
    EXPECT_FLOAT_EQ(0.75f, current.s);
    EXPECT_FLOAT_EQ(1.0f - 4.0f * h, current.t);
    EXPECT_FLOAT_EQ(0.0f, next.s);
    EXPECT_FLOAT_EQ(1.0f - 5.0f * h, next.t);
    // The fraction and the frame describe the position before the step to the next tile, and 0.99
    // has no exact float form, hence the tolerance.
    EXPECT_NEAR(0.84f, next.fraction, 1e-5f);
    EXPECT_NEAR(15.84f, next.frame, 1e-5f);
    // Sprites: a frame past the table uses the last sprite; an empty table keeps the mesh's own.
    const float sprites[2][4] = {{0, 0, 0.5f, 0.5f}, {0.5f, 0.5f, 1, 1}};
    // 0.99 × 2 = 1.98 is sprite 1, and the step to the next gives 2, past the two entries, so
    // sprite 1 is used with its left edge at 0.5.
    const SheetRemap last = RemapSheetCoordinate(0.0f, 0.0f, 1, 0.99f, 2.0f, 0, w, h, sprites[0], 2, 4);
    EXPECT_FLOAT_EQ(0.5f, last.s);
    const SheetRemap none = RemapSheetCoordinate(0.3f, 0.4f, 0, 0.5f, 0.0f, 0, w, h, nullptr, 0, 4);
    EXPECT_FLOAT_EQ(0.3f, none.s);
    EXPECT_FLOAT_EQ(0.4f, none.t);
}

TEST_F(MeshParticleGeometryTest, MeshesWithoutPositionsStayOutOfTheList)
{
    ParticleSystemRenderer* renderer = NewRendered();
    Mesh* mesh = Produce<Mesh>();
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 3);
    const int32_t triangle[3] = {0, 1, 2};
    mesh->SetTriangles(0, triangle, 3);
    renderer->SetMesh(0, PPtr<Mesh>(mesh));
    // The list is built from the cached meshes, so the cache is refreshed after the mesh is set
    // and again after its channel is removed.
    renderer->UpdateCachedMeshes();
    AddParticles(renderer->GetParticleSystem()->GetParticleBuffer(), 2);
    ParticleMeshList list;
    renderer->BuildMeshList(list, *renderer->GetParticleSystem());
    EXPECT_EQ(1, list.meshCount);
    EXPECT_EQ(3, list.meshes[0].indexCount);
    EXPECT_EQ(1, list.batchCount);
    // Two particles of three vertices each make 6.
    EXPECT_EQ(6, list.batchVertexEnds[0]);
    // The release also empties the list, which lets the same one be built again below.
    ReleaseParticleMeshList(list);
    EXPECT_EQ(0, list.meshCount);

    // The triangle remains, so the missing positions alone must keep the mesh out.
    mesh->RemoveChannel(kShaderChannelVertex);
    renderer->UpdateCachedMeshes();
    renderer->BuildMeshList(list, *renderer->GetParticleSystem());
    EXPECT_EQ(0, list.meshCount);
}
