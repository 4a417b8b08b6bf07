// The particle vertex layout built from stream lists, and the sort order of the particles.
#include <cstring>
#include <string>
#include <vector>

#include "Modules/ParticleSystem/Renderer/ParticleJobPreparation.h"
#include "Modules/ParticleSystem/Renderer/Tests/ParticleRendererTestSupport.h"

namespace
{
// Builds settings whose custom stream list holds the given ids and then end markers. Ids past
// kParticleStreamListMaxIds are dropped without a message, so a longer test list would be cut
// short.
ParticleRendererSettings CustomSettings(const std::vector<int>& ids)
{
    ParticleRendererSettings settings;
    settings.Reset();
    settings.useCustomVertexStreams = 1;
    // Reset leaves a list of its own, and a shorter test list would be followed by its leftovers.
    // Filling every byte with the end marker makes {0, 50, 3} stop after the 3.
    std::memset(settings.vertexStreams, kParticleVertexStreamEnd, kParticleStreamListBytes);
    for (size_t i = 0; i < ids.size() && i < size_t(kParticleStreamListMaxIds); ++i)
        settings.vertexStreams[i] = uint8_t(ids[i]);
    return settings;
}

// (format, dimension) of the eight channels; dimension 0 where unused.
std::vector<std::pair<int, int>> Channels(const ParticleVertexLayout& layout)
{
    std::vector<std::pair<int, int>> out;
    // A channel of dimension 0 reports format 0 whatever the layout stores there, so that it
    // compares equal to kNone.
    for (int c = 0; c < kShaderChannelCount; ++c)
        out.push_back({layout.formats[c].dimension != 0 ? layout.formats[c].format : 0, layout.formats[c].dimension});
    return out;
}

const std::pair<int, int> kNone = {0, 0};
const std::pair<int, int> kFloat2 = {kVertexFormatFloat32, 2};
const std::pair<int, int> kFloat3 = {kVertexFormatFloat32, 3};
const std::pair<int, int> kFloat4 = {kVertexFormatFloat32, 4};
// Four 8-bit components, so colour adds 4 bytes to a stride where kFloat4 adds 16.
const std::pair<int, int> kColor = {kVertexFormatColor8, 4};
} // namespace

TEST_F(ParticleRendererTest, StreamListsMakeTheirVertexLayouts)
{
    struct Case
    {
        const char* what;
        std::vector<int> ids;
        int stride;
        std::vector<std::pair<int, int>> channels; // position, normal, colour, uv0..uv3, tangent
    };
    // The stride is the sum of the channels: position 12, colour 4 and a shared uv0 of 16 give 32
    // in the first case. Streams after the fixed channels are packed float by float and may
    // straddle two channels: two size3 streams are six floats, which fill uv0 and leave two for
    // uv1.
    const Case cases[] = {
        {"position, colour, centre, sheet blend", {0, 3, 10, 8}, 32,
         {kFloat3, kNone, kColor, kFloat4, kNone, kNone, kNone, kNone}},
        {"position, size3, size3", {0, 14, 14}, 36, {kFloat3, kNone, kNone, kFloat4, kFloat2, kNone, kNone, kNone}},
        {"the default list", {0, 1, 3, 4}, 36, {kFloat3, kFloat3, kColor, kFloat2, kNone, kNone, kNone, kNone}},
        {"tangent and four-float randoms", {0, 2, 26, 30}, 12 + 16 + 32,
         {kFloat3, kNone, kNone, kFloat4, kFloat4, kNone, kNone, kFloat4}},
        {"an unknown id is skipped", {0, 50, 3}, 16, {kFloat3, kNone, kColor, kNone, kNone, kNone, kNone, kNone}},
        {"16 packed floats fill the four channels", {0, 26, 30, 34, 38}, 12 + 64,
         {kFloat3, kNone, kNone, kFloat4, kFloat4, kFloat4, kFloat4, kNone}},
    };
    for (const Case& c : cases)
    {
        ParticleLogRecorder log;
        // A new layout for each case, because the update returns true only when it rebuilds, and
        // the assertion below relies on that.
        ParticleVertexLayout layout;
        ASSERT_TRUE(UpdateParticleVertexLayout(CustomSettings(c.ids), ParticleLayoutMeshInfo(), layout)) << c.what;
        EXPECT_EQ(c.stride, layout.stride) << c.what;
        EXPECT_EQ(c.channels, Channels(layout)) << c.what;
        // Custom streams give a non-zero hash; the built-in layout has 0, as the rebuild test
        // checks.
        EXPECT_NE(0u, layout.streamHash) << c.what;
        ASSERT_NE(nullptr, layout.format) << c.what;
    }
}

TEST_F(ParticleRendererTest, BadStreamIdsAreReported)
{
    ParticleLogRecorder log;
    ParticleVertexLayout layout;
    UpdateParticleVertexLayout(CustomSettings({0, 50, 3}), ParticleLayoutMeshInfo(), layout);
    EXPECT_EQ(1u, log.Count("Unexpected Particle System vertex stream (50)"));

    // 17 packed floats: the last stream does not fit the four channels and is refused.
    log.lines.clear();
    ParticleVertexLayout full;
    // Ids 26, 30, 34 and 38 take four floats each and fill uv0 to uv3, so the single float of id
    // 12 finds no room.
    UpdateParticleVertexLayout(CustomSettings({0, 26, 30, 34, 38, 12}), ParticleLayoutMeshInfo(), full);
    EXPECT_EQ(12 + 64, full.stride);
    // The packed bytes count only the texture coordinates, 4 x 16, without the 12 of the position.
    EXPECT_EQ(64, full.packedBytes);
    EXPECT_EQ(1u, log.Count("Particle System vertex stream (12) does not fit in the four texture coordinates; it is "
                            "left out"));
}

// One layout object goes through every call, since it carries what the last build was made from.
// The steps therefore depend on their order: each expected result is relative to the call before
// it.
TEST_F(ParticleRendererTest, TheLayoutIsRebuiltOnlyWhenTheStreamSettingsChange)
{
    ParticleRendererSettings settings;
    settings.Reset();
    ParticleVertexLayout layout;
    EXPECT_TRUE(UpdateParticleVertexLayout(settings, ParticleLayoutMeshInfo(), layout));
    EXPECT_EQ(36, layout.stride);
    EXPECT_EQ(0u, layout.streamHash);
    EXPECT_FALSE(UpdateParticleVertexLayout(settings, ParticleLayoutMeshInfo(), layout));
    // Custom streams with the very same list: the toggle alone rebuilds.
    settings.useCustomVertexStreams = 1;
    EXPECT_TRUE(UpdateParticleVertexLayout(settings, ParticleLayoutMeshInfo(), layout));
    EXPECT_FALSE(UpdateParticleVertexLayout(settings, ParticleLayoutMeshInfo(), layout));
    // Replaces a two-float stream with a three-float one: 36 - 8 + 12 = 40.
    settings.vertexStreams[3] = kParticleVertexStreamCenter;
    EXPECT_TRUE(UpdateParticleVertexLayout(settings, ParticleLayoutMeshInfo(), layout));
    EXPECT_EQ(40, layout.stride);
    // The edited list stays in the settings but no longer counts, so the stride returns to 36.
    settings.useCustomVertexStreams = 0;
    EXPECT_TRUE(UpdateParticleVertexLayout(settings, ParticleLayoutMeshInfo(), layout));
    EXPECT_EQ(36, layout.stride);
}

TEST_F(ParticleRendererTest, TheMeshModeFollowsItsFirstMesh)
{
    ParticleRendererSettings settings;
    settings.Reset();
    settings.renderMode = kParticleRenderMesh;
    ParticleLayoutMeshInfo mesh;
    mesh.present = true;
    mesh.hasNormals = true;
    mesh.highestTexCoord = 1;
    ParticleVertexLayout layout;
    UpdateParticleVertexLayout(settings, mesh, layout);
    // 12 position + 12 normal + 4 colour + 8 for uv0 + 16 for uv1.
    EXPECT_EQ(52, layout.stride);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::pair<int, int>>{kFloat3, kFloat3, kColor, kFloat2, kFloat4, kNone, kNone, kNone}),
              Channels(layout));
    // The mesh mode rebuilds every time: its mesh may have changed.
    EXPECT_TRUE(UpdateParticleVertexLayout(settings, mesh, layout));
}

namespace
{
// The particle order a sort gives for particles along the camera's view axis (the camera at the
// origin looking down -z, so a particle at depth k lies at z = -k).
std::vector<uint32_t> SortedOrder(const std::vector<float>& depths, const std::vector<float>& ages, int mode,
                                  size_t* pairCount = nullptr, std::vector<uint32_t>* padded = nullptr)
{
    ParticleBuffer buffer;
    std::vector<Vector3f> positions;
    for (float d : depths)
        positions.push_back(Vector3f(0.0f, 0.0f, -d));
    ParticleRendererTest::AddParticlesTo(buffer, positions, ages);
    ParticleRenderScratch scratch = ParticleRenderScratch::Allocate(buffer.GetParticleCount(), false, true);
    // With both matrices identity, positions are already in camera space and only z decides the
    // distance.
    SortParticles(Matrix4x4f::identity, Matrix4x4f::identity, buffer, mode, scratch);
    std::vector<uint32_t> order;
    // Stops at the particle count, which leaves out the padding pairs that scratch.count includes.
    for (size_t i = 0; i < buffer.GetParticleCount(); ++i)
        order.push_back(scratch.pairs[i].index);
    if (pairCount != nullptr)
        *pairCount = scratch.count;
    if (padded != nullptr)
        for (size_t i = 0; i < scratch.count; ++i)
            padded->push_back(scratch.pairs[i].index);
    // The scratch memory is released by hand, so everything the caller wants must be copied out
    // before this.
    scratch.Free();
    return order;
}
} // namespace

TEST_F(ParticleRendererTest, SortingOrdersParticlesForDrawing)
{
    struct Case
    {
        const char* what;
        std::vector<float> depths;
        std::vector<float> ages;
        int mode;
        std::vector<uint32_t> order;
    };
    // Later entries are drawn over earlier ones. The age cases put all particles at the same
    // depth, so that only age can order them: ages 50, 90, 10 with the oldest last give 2, 0, 1.
    const Case cases[] = {
        {"by distance: far first", {10.0f, 2.0f, 5.0f}, {}, kParticleSortByDistance, {0, 2, 1}},
        {"by distance: behind the camera last", {10.0f, -3.0f, 2.0f, 5.0f}, {}, kParticleSortByDistance, {0, 3, 2, 1}},
        {"oldest in front: oldest last", {1.0f, 1.0f, 1.0f}, {50.0f, 90.0f, 10.0f}, kParticleSortOldestInFront,
         {2, 0, 1}},
        {"youngest in front: youngest last", {1.0f, 1.0f, 1.0f}, {50.0f, 90.0f, 10.0f}, kParticleSortYoungestInFront,
         {1, 0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.order, SortedOrder(c.depths, c.ages, c.mode)) << c.what;
}

TEST_F(ParticleRendererTest, TheSortOrderIsPaddedToFourWithTheLastPair)
{
    size_t pairs = 0;
    std::vector<uint32_t> padded;
    // Far first gives 4, 3, 2, 1, 0; five pairs round up to eight, so the three extra ones repeat
    // particle 0.
    SortedOrder({1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, {}, kParticleSortByDistance, &pairs, &padded);
    EXPECT_EQ(8u, pairs);
    // Must stop the test on failure, because the loop below indexes up to 7.
    ASSERT_EQ(8u, padded.size());
    for (size_t i = 5; i < 8; ++i)
        EXPECT_EQ(padded[4], padded[i]);
}
