// The frame's slot layout, the geometry job (shared quad indices, generator choice, the release of
// shared particle data), the quad generators and the per-particle stream records.
#include <cmath>
#include <cstring>
#include <vector>

#include "Modules/ParticleSystem/Renderer/ParticleGeometryJob.h"
#include "Modules/ParticleSystem/Renderer/ParticleJobPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleQuadGeometry.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleVertexStreams.h"
#include "Modules/ParticleSystem/Renderer/Tests/ParticleRendererTestSupport.h"

namespace
{
// Fields not set here keep their defaults, so tests that need trails or a mesh set those on their
// own.
ParticleSlotInput Quads(int32_t particles, int32_t stride)
{
    ParticleSlotInput in;
    in.renderMode = kParticleRenderBillboard;
    in.particleCount = particles;
    in.stride = stride;
    return in;
}
} // namespace

// The planner gives each input with particles a geometry slot, adds one slot for the index pattern
// that quad inputs share, and turns the slots into byte offsets within a chunk. The same plan
// object goes through four calls with different inputs, so a call has to replace the earlier
// results and not append to them.
TEST_F(ParticleRendererTest, SlotsArePlacedOneAfterAnotherInTheChunk)
{
    ParticleSlotPlan plan;
    const ParticleSlotInput two[] = {Quads(5, 32), Quads(9, 40)};
    PlanParticleSlots(two, 2, plan);
    ASSERT_EQ(3u, plan.geometry.size());
    // Particle counts are rounded up to groups of four before they become vertices: 5 becomes 8
    // and 8 × 4 corners gives 32, while 9 becomes 12 and gives 48.
    EXPECT_EQ(32u, plan.geometry[0].vertexCount);
    EXPECT_EQ(32u, plan.geometry[0].stride);
    EXPECT_EQ(48u, plan.geometry[1].vertexCount);
    EXPECT_EQ(40u, plan.geometry[1].stride);
    EXPECT_EQ(0, plan.outputs[0].vertexByteOffset);
    // The first slot ends at 32 × 32 = 1024 bytes, which 40 does not divide. The second slot
    // starts at the next multiple of its own stride, 26 × 40 = 1040, so its start is a whole
    // number of vertices.
    EXPECT_EQ(1040, plan.outputs[1].vertexByteOffset);
    // An input of -1 marks a slot that belongs to no renderer. It has indices but no vertices and
    // is sized for the largest quad input: 12 rounded quads × 6 indices = 72.
    EXPECT_EQ(-1, plan.geometry[2].input);
    EXPECT_EQ(72u, plan.geometry[2].indexCount);
    EXPECT_EQ(0u, plan.geometry[2].vertexCount);
    EXPECT_EQ(0, plan.outputs[0].indexByteOffset);
    // Both inputs read the pattern from its beginning, because the indices of a quad do not depend
    // on the system it belongs to.
    EXPECT_EQ(0, plan.outputs[1].indexByteOffset);

    // Mesh indices come first; the shared quad pattern follows them.
    ParticleSlotInput mesh;
    mesh.renderMode = kParticleRenderMesh;
    mesh.meshUsable = true;
    mesh.particleCount = 3;
    mesh.stride = 52;
    mesh.meshVertexCount = 90;
    mesh.meshIndexCount = 300;
    const ParticleSlotInput mixed[] = {mesh, Quads(4, 36)};
    PlanParticleSlots(mixed, 2, plan);
    EXPECT_EQ(0, plan.outputs[0].indexByteOffset);
    // The 300 mesh indices take two bytes each, which puts the quad pattern at byte 600.
    EXPECT_EQ(600, plan.outputs[1].indexByteOffset);
    EXPECT_EQ(300u, plan.geometry[0].indexCount);

    // No particles: no slot. More than 16384: the shared pattern stops at 16384 quads.
    const ParticleSlotInput big[] = {Quads(0, 36), Quads(20000, 36)};
    PlanParticleSlots(big, 2, plan);
    ASSERT_EQ(2u, plan.geometry.size());
    // The input field is the position in the caller's array, not in the slot list. Once an input
    // is skipped the two differ: slot 0 serves input 1 here.
    EXPECT_EQ(1, plan.geometry[0].input);
    // 16384 quads use 4 × 16384 = 65536 vertices, exactly what a 16-bit index can address. Larger
    // systems reuse the pattern in several draws.
    EXPECT_EQ(6u * 16384u, plan.geometry[1].indexCount);

    // No particle geometry: trails only.
    ParticleSlotInput none = Quads(7, 36);
    // The render mode wins over the particle count: seven particles get neither a vertex slot nor
    // an index pattern, while the trail is planned in a list of its own.
    none.renderMode = kParticleRenderNone;
    none.trails = true;
    none.trailVertexCount = 40;
    PlanParticleSlots(&none, 1, plan);
    EXPECT_TRUE(plan.geometry.empty());
    ASSERT_EQ(1u, plan.trails.size());
    EXPECT_EQ(40u, plan.trails[0].vertexCount);
    EXPECT_EQ(24u, plan.trails[0].stride);
}

TEST_F(ParticleRendererTest, TheSharedIndexPatternCoversWholeQuads)
{
    // The first number is the room given to the writer, the second the part that whole quads fill.
    // Room for 13 indices holds two quads, so 12 are written; room for 5 holds none. The rest must
    // stay untouched.
    struct Case
    {
        uint32_t count;
        uint32_t written;
    };
    const Case cases[] = {{6 * 16384, 6 * 16384}, {13, 12}, {5, 0}, {0, 0}};
    for (const Case& c : cases)
    {
        // The extra element guards the end of the room, and it keeps the vector non-empty when the
        // count is 0.
        std::vector<uint16_t> indices(c.count + 1, 0xABCD);
        ParticleGeometryJob::WriteQuadIndices(indices.data(), c.count);
        // The bound is written as an addition because the values are unsigned: subtracting 5 from
        // a written count of 0 would wrap around and start the loop.
        for (uint32_t k = 0; k + 5 < c.written; k += 6)
        {
            // Quad n owns vertices 4n to 4n + 3 and is split along the diagonal from corner 0 to
            // corner 2. At k = 6, v is 4 and the expected indices are 4, 5, 6, 4, 6, 7.
            const uint16_t v = uint16_t(4 * (k / 6));
            const uint16_t want[6] = {v, uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3)};
            ASSERT_EQ(0, std::memcmp(want, &indices[k], sizeof(want))) << c.count << " at " << k;
        }
        for (uint32_t k = c.written; k < indices.size(); ++k)
            EXPECT_EQ(0xABCD, indices[k]) << c.count;
        if (c.count == 6 * 16384)
        {
            // The last quad is number 16383 and starts at vertex 65532, so its final index is
            // 65535. One more quad would wrap back to 0.
            EXPECT_EQ(65535, indices[c.written - 1]);
        }
    }
}

TEST_F(ParticleRendererTest, TheJobPicksTheGeneratorFromTheSettings)
{
    ParticleRendererSettings settings;
    settings.Reset();
    struct SizeCase
    {
        Vector3f pivot;
        bool size3D;
        QuadSizeKind want;
    };
    // A depth pivot of 0.002 still counts as flat and 0.004 does not, so the tolerance lies
    // between them. A size per axis needs the general path even with a zero pivot.
    const SizeCase sizes[] = {{Vector3f(0.0f, 0.0f, 0.002f), false, kQuadSquareSize},
                              {Vector3f(0.0f, 0.0f, 0.004f), false, kQuadGeneralSize},
                              {Vector3f::zero, true, kQuadGeneralSize}};
    for (const SizeCase& c : sizes)
    {
        settings.pivot = c.pivot;
        EXPECT_EQ(c.want, ChooseQuadSizeKind(settings, c.size3D, false)) << c.pivot.z;
    }
    struct OrientationCase
    {
        int mode, alignment;
        bool rotation3D;
        QuadOrientation want;
    };
    // In mode 0 the alignments 0 to 2 share a generator, while 3 and 4 have their own, and 3D
    // rotation selects a variant of each. Mode 1 stays stretched with alignment 3, which would
    // mean facing in mode 0. Modes 4 and 5 select no quad generator.
    const OrientationCase orientations[] = {
        {0, 0, false, kQuadAlignedBillboard},  {0, 1, false, kQuadAlignedBillboard},
        {0, 2, false, kQuadAlignedBillboard},  {0, 2, true, kQuadAlignedBillboard3D},
        {0, 3, false, kQuadFacingBillboard},   {0, 3, true, kQuadFacingBillboard3D},
        {0, 4, false, kQuadVelocityBillboard}, {0, 4, true, kQuadVelocityBillboard3D},
        {1, 3, false, kQuadStretched},         {2, 0, false, kQuadHorizontal},
        {3, 0, false, kQuadVertical},          {4, 0, false, kQuadNone},
        {5, 0, false, kQuadNone},
    };
    for (const OrientationCase& c : orientations)
    {
        settings.renderMode = uint16_t(c.mode);
        settings.renderAlignment = c.alignment;
        EXPECT_EQ(c.want, ChooseQuadOrientation(settings, c.rotation3D)) << c.mode << " " << c.alignment;
    }
}

TEST_F(ParticleRendererTest, ASystemDestroyedInItsFrameIsFreedByTheLastJob)
{
    ParticleSystemRenderer* renderer = NewSystemWithRenderer();
    ParticleSystem* system = renderer->GetParticleSystem();
    ASSERT_NE(nullptr, system);
    AddParticlesTo(system->GetParticleBuffer(), {Vector3f::zero, Vector3f::one});
    ParticleGeometryJobData data = AllocateParticleGeometryJobData(2);
    for (int i = 0; i < 2; ++i)
    {
        // One reference is taken for each record, while the system is still alive, so that each
        // job can give one back. The modules pointer is stored without a retain call of its own.
        RetainParticleData(system->GetParticleBuffer());
        data.records[i].buffer = &system->GetParticleBuffer();
        data.records[i].modules = &system->GetModules();
    }
    // From here on the system pointer must not be used. The particle data is reached through the
    // records, whose references keep it alive.
    DestroyObjectImmediate(&system->GetGameObject(), true);
    // The device gave no room: the jobs build nothing but still drop their references (ASan sees a
    // second free or a use after the last one).
    ParticleGeometryJob::Execute(&data.slots[0]);
    // A job clears the pointers of its own record when it gives up the reference. The second
    // record still holds one, so the data has to survive until the next call.
    EXPECT_EQ(nullptr, data.records[0].buffer);
    ParticleGeometryJob::Execute(&data.slots[1]);
    EXPECT_EQ(nullptr, data.records[1].modules);
    // The slots are passed to both jobs, so their memory can go once the second has returned.
    ParticleGeometryJob::FreeJobData(data.slots);
}

namespace
{
// The generator writes raw bytes through an untyped pointer, so the order and sizes of these
// members have to match the default layout: 12 + 12 + 4 + 8 = 36 bytes.
struct QuadVertex
{
    Vector3f position;
    Vector3f normal;
    uint32_t color;
    float uv[2];
};
static_assert(sizeof(QuadVertex) == 36, "the default particle vertex");

// With identity matrices and unit scale the quads appear around the positions stored in the
// buffer, so tests can work out the expected corners by hand. The stride has to agree with
// QuadVertex.
ParticleGeometryJobRecord DefaultRecord()
{
    ParticleGeometryJobRecord record = ParticleGeometryJobRecord();
    record.settings.Reset();
    record.settings.vertexStride = 36;
    SetJobMatrices(record, Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity);
    record.emitterScale = Vector3f::one;
    // No size limits: maximum -1 never applies, minimum 0.
    record.perspectiveMaximum = record.orthographicMaximum = -1.0f;
    record.cornerNormalWeight = 0.0f;
    record.facingNormal = Vector3f(0.0f, 0.0f, 1.0f);
    return record;
}

// Runs the steps around a generator in the order they need: scratch memory, then colours, then
// quads. The colours are filled into the scratch first because the generator receives them through
// it.
std::vector<QuadVertex> Generate(const ParticleGeometryJobRecord& record, const ParticleBuffer& buffer,
                                 QuadOrientation orientation = kQuadAlignedBillboard,
                                 QuadSizeKind size = kQuadSquareSize)
{
    ParticleRenderScratch scratch = ParticleRenderScratch::Allocate(buffer.GetParticleCount(), false, false);
    ParticleSystemModuleSet modules;
    FillVertexColors(modules, buffer, scratch);
    // The scratch count is the particle count rounded up to a group of four. Sizing by the real
    // count would give one particle 4 vertices where the generator's slot has 16.
    std::vector<QuadVertex> vertices(scratch.count * 4);
    GenerateParticleQuads(orientation, size, vertices.data(), record, modules, buffer, scratch);
    scratch.Free();
    return vertices;
}
} // namespace

TEST_F(ParticleRendererTest, BillboardCornersRunTopLeftClockwise)
{
    ParticleBuffer buffer;
    AddParticlesTo(buffer, {Vector3f(1.0f, 2.0f, 3.0f)}, {}, 2.0f);
    const std::vector<QuadVertex> v = Generate(DefaultRecord(), buffer);
    // The slot holds a whole group of four.
    ASSERT_EQ(16u, v.size());
    // A size of 2 reaches 1 to each side of the centre (1, 2), so x runs from 0 to 2 and y from 1
    // to 3. The depth stays that of the particle.
    const Vector3f want[4] = {Vector3f(0.0f, 3.0f, 3.0f), Vector3f(2.0f, 3.0f, 3.0f), Vector3f(2.0f, 1.0f, 3.0f),
                              Vector3f(0.0f, 1.0f, 3.0f)};
    const float uv[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_NEAR(want[c].x, v[size_t(c)].position.x, 1e-5f) << c;
        EXPECT_NEAR(want[c].y, v[size_t(c)].position.y, 1e-5f) << c;
        EXPECT_NEAR(want[c].z, v[size_t(c)].position.z, 1e-5f) << c;
        EXPECT_EQ(uv[c][0], v[size_t(c)].uv[0]);
        EXPECT_EQ(uv[c][1], v[size_t(c)].uv[1]);
        EXPECT_EQ(0xFFFFFFFFu, v[size_t(c)].color);
    }
}

TEST_F(ParticleRendererTest, QuadsCollapseWhenDeadOrBehindAPerspectiveCamera)
{
    struct Case
    {
        const char* what;
        float age;
        float z;
        float minimumSize;
        bool collapsed;
    };
    // Age is a percentage of the lifetime, and exactly 100 already counts as dead.
    const Case cases[] = {
        {"alive", 50.0f, -5.0f, 0.0f, false},
        {"age 100", 100.0f, -5.0f, 0.0f, true},
        {"age 150", 150.0f, -5.0f, 0.0f, true},
        {"behind the camera with a minimum size", 50.0f, 5.0f, 0.1f, true},
        {"behind the camera without one", 50.0f, 5.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        ParticleBuffer buffer;
        AddParticlesTo(buffer, {Vector3f(0.0f, 0.0f, c.z)}, {c.age}, 1.0f);
        ParticleGeometryJobRecord record = DefaultRecord();
        // A perspective camera at the origin: depth row (0, 0, 1, 0), negative in front.
        record.depthRow[2] = 1.0f;
        // The stored factor is the minimum size times -2, so 0.1 becomes -0.2. Multiplied by a
        // depth of -5 in front of the camera that is 1, but by a depth of 5 behind it is -1, which
        // is no usable size.
        record.perspectiveMinimum = c.minimumSize * -2.0f;
        const std::vector<QuadVertex> v = Generate(record, buffer);
        // This is the top edge, from corner 0 to corner 1. The corners of a collapsed quad
        // coincide, which is why comparing with exactly zero works, and the quad still lies at the
        // particle's depth.
        const float width = v[1].position.x - v[0].position.x;
        EXPECT_EQ(c.collapsed, width == 0.0f) << c.what << " width " << width;
        EXPECT_EQ(c.z, v[0].position.z) << c.what;
    }
}

TEST_F(ParticleRendererTest, TheFixedSineAndCosineStayCloseToTheLibrary)
{
    // The range covers a little over three turns in each direction, so angles far outside one turn
    // have to be reduced correctly too. The step does not divide a turn, so each turn is sampled
    // at different phases.
    for (float angle = -20.0f; angle <= 20.0f; angle += 0.37f)
    {
        float s, c;
        ParticleSinCos(angle, s, c);
        EXPECT_NEAR(std::sin(angle), s, 2e-4f) << angle;
        EXPECT_NEAR(std::cos(angle), c, 2e-4f) << angle;
    }
}

TEST_F(ParticleRendererTest, GridSheetFramesPickTheirTile)
{
    float uv[4][2];
    // A 4 × 2 sheet at frame 0.99: C = 7.92, B = 7, row 1, column 3.
    ComputeSheetGridUVs(0.99f, 8.0f, 4, 0.25f, 0.5f, uv);
    const float want[4][2] = {{0.75f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.0f}, {0.75f, 0.0f}};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_FLOAT_EQ(want[c][0], uv[c][0]) << c;
        EXPECT_FLOAT_EQ(want[c][1], uv[c][1]) << c;
    }
    // Frame 0 is the top left tile. Rows count downwards while v grows upwards, so v runs from 1
    // at the top corners to 0.5 at the bottom ones.
    ComputeSheetGridUVs(0.0f, 8.0f, 4, 0.25f, 0.5f, uv);
    EXPECT_FLOAT_EQ(0.0f, uv[0][0]);
    EXPECT_FLOAT_EQ(1.0f, uv[0][1]);
    EXPECT_FLOAT_EQ(0.5f, uv[3][1]);
}

TEST_F(ParticleRendererTest, StableRandomStreamsRepeatEveryFrame)
{
    ParticleBuffer buffer;
    AddParticlesTo(buffer, {Vector3f::zero, Vector3f::one}, {10.0f, 20.0f});
    ParticleRendererSettings settings;
    settings.Reset();
    // The end marker fills the whole array first, so the bytes after the copied ids end the list.
    std::memset(settings.vertexStreams, kParticleVertexStreamEnd, kParticleStreamListBytes);
    const uint8_t list[] = {0, 26, 27, 21};
    std::memcpy(settings.vertexStreams, list, sizeof(list));
    // Position is not part of the packed record. The other three streams take 4, 1 and 1 floats in
    // list order, which makes 24 bytes for each particle.
    const size_t recordSize = 4 * (4 + 1 + 1);
    ParticleGeometryJobRecord record = DefaultRecord();
    ParticleRenderScratch scratch;
    VertexStreamSlots slots;
    // There are two particles but room for four records, a whole group.
    std::vector<uint8_t> first(recordSize * 4), second(recordSize * 4);
    WriteParticleVertexStreams(settings.vertexStreams, first.data(), recordSize, false, record, buffer, scratch,
                               slots);
    // The particles age: the stable values stay, the varying one and the age move.
    buffer.agePercent[0] = 30.0f;
    buffer.agePercent[1] = 40.0f;
    WriteParticleVertexStreams(settings.vertexStreams, second.data(), recordSize, false, record, buffer, scratch,
                               slots);
    for (size_t i = 0; i < 2; ++i)
    {
        const float* a = reinterpret_cast<const float*>(first.data() + i * recordSize);
        const float* b = reinterpret_cast<const float*>(second.data() + i * recordSize);
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(a[c], b[c]) << i << " " << c;
            // A stable value is computed from the particle's seed and a constant that differs by
            // component. Nothing is stored between frames, so changing the constants or the seed
            // would change the look of running systems.
            EXPECT_EQ(ParticleRandom01(buffer.randomSeed[i], 1068538453u + uint32_t(c)), a[c]);
        }
        EXPECT_NE(a[4], b[4]) << i;
        EXPECT_FLOAT_EQ(buffer.agePercent[i] * 0.01f, b[5]);
    }
    // The slot table describes the latest call, so it points into the second buffer.
    EXPECT_EQ(second.data(), slots.slots[0]);
    EXPECT_EQ(nullptr, slots.slots[26]);
}

TEST_F(ParticleRendererTest, CustomStreamVerticesFollowTheirLayout)
{
    ParticleBuffer buffer;
    AddParticlesTo(buffer, {Vector3f(1.0f, 2.0f, 3.0f)}, {40.0f}, 2.0f);
    buffer.color[0] = 0x11223344u;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> ids;
        uint16_t stride;
        // Byte offsets in the vertex; -1 where the stream is not listed.
        int colour, centre, vertexIndex, ageFraction, tangent;
    };
    // Position, normal and colour come first, and the other streams follow in list order. In the
    // last case colour is listed at the end yet sits at byte 12, while age (16) and centre (20)
    // keep the order in which they were listed.
    const Case cases[] = {
        {"position, colour, centre, sheet blend", {0, 3, 10, 8}, 32, 12, 16, -1, -1, -1},
        {"position, normal, colour, vertex index, age, tangent", {0, 1, 3, 11, 21, 2}, 12 + 12 + 4 + 8 + 16, 24, -1, 28,
         32, 36},
        {"the list's order packs the streams", {0, 21, 10, 3}, 32, 12, 20, -1, 16, -1},
    };
    for (const Case& c : cases)
    {
        ParticleGeometryJobRecord record = DefaultRecord();
        record.settings.useCustomVertexStreams = 1;
        std::memset(record.settings.vertexStreams, kParticleVertexStreamEnd, kParticleStreamListBytes);
        std::memcpy(record.settings.vertexStreams, c.ids.data(), c.ids.size());
        ParticleVertexLayout layout;
        // The layout has to be computed from the stream list before the stride and the packed size
        // can be copied into the settings the generator reads.
        UpdateParticleVertexLayout(record.settings, ParticleLayoutMeshInfo(), layout);
        ASSERT_EQ(c.stride, layout.stride) << c.what;
        record.settings.vertexStride = layout.stride;
        record.settings.streamRecordSize = layout.packedBytes;
        ParticleRenderScratch scratch = ParticleRenderScratch::Allocate(1, false, false);
        ParticleSystemModuleSet modules;
        FillVertexColors(modules, buffer, scratch);
        // One byte past the slot shows a write beyond it.
        std::vector<uint8_t> slot(size_t(layout.stride) * 16 + 1, 0xEE);
        GenerateParticleQuads(kQuadAlignedBillboard, kQuadSquareSize, slot.data(), record, modules, buffer, scratch);
        scratch.Free();
        EXPECT_EQ(0xEE, slot.back()) << c.what;
        for (int corner = 0; corner < 4; ++corner)
        {
            // The four corners checked are those of the first quad, the one real particle; the
            // remaining vertices of the group are padding.
            const uint8_t* v = slot.data() + size_t(corner) * layout.stride;
            float f[4];
            uint32_t colour;
            if (c.colour >= 0)
            {
                std::memcpy(&colour, v + c.colour, 4);
                EXPECT_EQ(0x11223344u, colour) << c.what;
            }
            if (c.centre >= 0)
            {
                std::memcpy(f, v + c.centre, 12);
                EXPECT_EQ(1.0f, f[0]) << c.what;
                EXPECT_EQ(2.0f, f[1]) << c.what;
                EXPECT_EQ(3.0f, f[2]) << c.what;
            }
            if (c.vertexIndex >= 0)
            {
                std::memcpy(f, v + c.vertexIndex, 4);
                // For the first particle the vertex index equals the corner number, and it is
                // stored as a float.
                EXPECT_EQ(float(corner), f[0]) << c.what;
            }
            if (c.ageFraction >= 0)
            {
                std::memcpy(f, v + c.ageFraction, 4);
                EXPECT_FLOAT_EQ(0.4f, f[0]) << c.what;
            }
            if (c.tangent >= 0)
            {
                std::memcpy(f, v + c.tangent, 16);
                // Along the quad's top edge, from corner 0 to corner 1: +x.
                EXPECT_FLOAT_EQ(1.0f, f[0]) << c.what;
                EXPECT_EQ(-1.0f, f[3]) << c.what;
            }
        }
    }
}

TEST_F(ParticleRendererTest, ListsWithoutPositionOrWithRepeatsStayWithinTheirLayout)
{
    ParticleBuffer buffer;
    AddParticlesTo(buffer, {Vector3f::zero, Vector3f::one, Vector3f(2.0f, 0.0f, 0.0f)});
    struct Case
    {
        const char* what;
        std::vector<uint8_t> ids;
        uint16_t stride;
    };
    // A stream listed twice takes room once: the second case needs 12 + 4 + 12 = 28 bytes. Without
    // a position the stride has no 12 bytes for it, so the generator must leave it out.
    const Case cases[] = {
        // Found by fuzzing: the quads wrote a position the layout had no room for.
        {"no position", {1, 3, 26, 30, 34, 38}, 12 + 4 + 64},
        {"position and colour twice", {0, 0, 3, 3, 10}, 12 + 4 + 12},
        {"nothing but packed streams", {21}, 4},
    };
    for (const Case& c : cases)
    {
        ParticleGeometryJobRecord record = DefaultRecord();
        record.settings.useCustomVertexStreams = 1;
        std::memset(record.settings.vertexStreams, kParticleVertexStreamEnd, kParticleStreamListBytes);
        std::memcpy(record.settings.vertexStreams, c.ids.data(), c.ids.size());
        ParticleVertexLayout layout;
        UpdateParticleVertexLayout(record.settings, ParticleLayoutMeshInfo(), layout);
        EXPECT_EQ(c.stride, layout.stride) << c.what;
        record.settings.vertexStride = layout.stride;
        record.settings.streamRecordSize = layout.packedBytes;
        ParticleRenderScratch scratch = ParticleRenderScratch::Allocate(buffer.GetParticleCount(), false, false);
        ParticleSystemModuleSet modules;
        FillVertexColors(modules, buffer, scratch);
        // Exactly the slot: ASan sees a write past it.
        std::vector<uint8_t> slot(size_t(layout.stride) * 4 * scratch.count);
        GenerateParticleQuads(kQuadStretched, kQuadSquareSize, slot.data(), record, modules, buffer, scratch);
        scratch.Free();
    }
}
