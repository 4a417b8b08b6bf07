// Custom render textures: update zones and their batches, wrapped copies, the faces and layers an
// update draws, the dependency order, and the manager's frame step on a recording null device.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Texture/CustomRenderTexture.h"
#include "Runtime/Graphics/Texture/CustomRenderTextureManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TestSupport/RenderTextureTestSupport.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Objects/BaseClasses/NewObjectOfClass.h"
#include "Runtime/Objects/Behaviours/TestSupport/SettableFrameClock.h"

namespace
{
// What the frame step asks of the device, with the arguments that matter here.
class CustomTextureRecordingDevice : public GfxDeviceNull
{
public:
    // Each override records its arguments and then forwards to the null device, so the base class
    // still does its own bookkeeping.
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override
    {
        drawnVertexCounts.push_back(vertexCount);
        GfxDeviceNull::DrawNullGeometry(topology, vertexCount, instanceCount);
    }
    void Clear(uint32_t flags, const ColorRGBA& color, float depth, uint32_t stencil) override
    {
        clearColors.push_back(color);
        GfxDeviceNull::Clear(flags, color, depth, stencil);
    }
    void CopyTexture(TextureID source, TextureID destination) override
    {
        copies.push_back({source, destination});
        GfxDeviceNull::CopyTexture(source, destination);
    }
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override
    {
        // Face and layer are stored at the same index of two lists, one entry for each time
        // targets are set, including the switch back to the back buffer.
        targetFaces.push_back(setup.cubemapFace);
        targetLayers.push_back(setup.depthSlice);
        GfxDeviceNull::SetRenderTargetsImpl(setup);
    }
    // Drops what was recorded so far, so that a test can look at the next frame step alone.
    void Forget()
    {
        drawnVertexCounts.clear();
        clearColors.clear();
        copies.clear();
        targetFaces.clear();
        targetLayers.clear();
    }

    std::vector<int> drawnVertexCounts;
    std::vector<ColorRGBA> clearColors;
    std::vector<std::pair<TextureID, TextureID>> copies;
    std::vector<int> targetFaces;
    std::vector<int> targetLayers;
};

// Builds the device, pass state, clock, shader and manager that the custom textures need. Tests
// get their textures from Make, describe them through EditSettings, register them with the manager
// and then step it, reading the results from the recording device.
class CustomRenderTextureTest : public ::testing::Test
{
protected:
    CustomRenderTextureTest() : m_Scope(&RegisterRenderTextureClass) {}

    void SetUp() override
    {
        // The device is installed before the pass state, the shader and the manager are created,
        // and TearDown removes it last, after the objects that may still use it are gone.
        SetGfxDevice(&m_Device);
        SetBackendGfxDevice(&m_Device);
        InitializeGlobalPassState();
        // The frame number comes from m_Clock, so a test decides when a new frame begins. The
        // previous clock is kept so that TearDown can put it back.
        m_PreviousClock = SetFrameClock(&m_Clock);
        EnableRenderTextures();
        // Four texture properties limit a material to four reads. The two passes let zones name
        // pass 0 or pass 1.
        m_Shader = m_Scope.MakeShader("Test/Zones",
                                      {{"_T0", kMaterialTestTexture, {}},
                                       {"_T1", kMaterialTestTexture, {}},
                                       {"_T2", kMaterialTestTexture, {}},
                                       {"_T3", kMaterialTestTexture, {}}},
                                      {MaterialTestScope::Pass(), MaterialTestScope::Pass()});
        CreateCustomRenderTextureManager();
    }
    void TearDown() override
    {
        // The custom textures were built on the render textures in m_Textures, so they go first,
        // then the manager, and the render textures themselves last.
        m_Custom.clear();
        DestroyCustomRenderTextureManager();
        for (RenderTexture* texture : m_Textures)
            m_Scope.Destroy(texture);
        ResetTextureHooks();
        ResetGraphicsCaps();
        SetFrameClock(m_PreviousClock);
        CleanupGlobalPassState();
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
    }

    // A custom texture over a new render texture of that shape.
    CustomRenderTexture& Make(int width = 64, int height = 64, int dimension = kTexDim2D, int depth = 1)
    {
        RenderTexture* texture = NewObjectOfClass<RenderTexture>(0);
        // Names count up from crt0 in order of creation. The double buffering test relies on this
        // when it expects the second buffer to be called crt0_2.
        texture->SetName(("crt" + std::to_string(m_Textures.size())).c_str());
        RenderTextureDesc desc = texture->GetDesc();
        desc.width = width;
        desc.height = height;
        desc.dimension = dimension;
        desc.volumeDepth = depth;
        texture->SetDesc(desc);
        m_Textures.push_back(texture);
        m_Custom.push_back(std::make_unique<CustomRenderTexture>(*texture));
        // The reference stays valid when later calls grow m_Custom, because the vector holds
        // pointers and the objects themselves do not move.
        return *m_Custom.back();
    }
    // Builds a material that reads the given textures through _T0, _T1 and so on, which is how the
    // tests create dependencies. An empty list gives a material that reads no custom texture.
    Material* MaterialReading(const std::vector<CustomRenderTexture*>& reads)
    {
        Material* material = m_Scope.Create(m_Shader);
        for (size_t i = 0; i < reads.size(); ++i)
            material->SetTexture(PropertyName(("_T" + std::to_string(i)).c_str()), &reads[i]->GetTexture());
        return material;
    }
    CustomRenderTextureManager& Manager() { return *GetCustomRenderTextureManager(); }
    // Registers the textures, then reads their dependencies once all are known.
    void RegisterWithDependencies(std::initializer_list<CustomRenderTexture*> textures)
    {
        for (CustomRenderTexture* t : textures)
            Manager().Register(*t);
        // A separate pass is needed because a texture may read one that comes later in the list:
        // in the cycle test a reads c, which is registered after it.
        for (CustomRenderTexture* t : textures)
            Manager().RebuildDependencies(*t);
    }

    // The depth is fixed at centre 0.5 and size 1, which in normalised space covers every layer. A
    // pass of -1 stands for the texture's own pass.
    static CustomRenderTextureUpdateZone Zone(float x, float y, float sx, float sy, int pass = -1,
                                              bool needSwap = false)
    {
        CustomRenderTextureUpdateZone zone;
        zone.center = Vector3f(x, y, 0.5f);
        zone.size = Vector3f(sx, sy, 1.0f);
        zone.pass = pass;
        zone.needSwap = needSwap;
        return zone;
    }

    // The device outlives the scope's objects.
    CustomTextureRecordingDevice m_Device;
    MaterialTestScope m_Scope;
    SettableFrameClock m_Clock;
    const FrameClock* m_PreviousClock = nullptr;
    Shader* m_Shader = nullptr;
    std::vector<RenderTexture*> m_Textures;
    std::vector<std::unique_ptr<CustomRenderTexture>> m_Custom;
};

// Reduces the batches to their zone counts, in drawing order, so that a test can compare them with
// a plain list such as {16, 1}.
std::vector<int> BatchCounts(const CustomRenderTexture& texture)
{
    std::vector<int> counts;
    for (const CustomRenderTextureZoneBatch& batch : texture.GetZoneBatches())
        counts.push_back(batch.count);
    return counts;
}
} // namespace

TEST_F(CustomRenderTextureTest, ZonesFormBatches)
{
    struct Case
    {
        const char* what;
        std::vector<CustomRenderTextureUpdateZone> zones;
        std::vector<int> batches;
    };
    const std::vector<CustomRenderTextureUpdateZone> seventeen(17, Zone(0.5f, 0.5f, 0.1f, 0.1f));
    // Only the middle zone needs a swap. It closes the batch before it and opens a new one, which
    // the third zone then joins, hence {1, 2} and not {1, 1, 1}.
    std::vector<CustomRenderTextureUpdateZone> swapInside(3, Zone(0.5f, 0.5f, 0.1f, 0.1f));
    swapInside[1].needSwap = true;
    const Case cases[] = {
        {"no zones: one covering the texture", {}, {1}},
        {"seventeen zones of one pass", seventeen, {16, 1}},
        {"a need-swap zone starts a batch", swapInside, {1, 2}},
        // The texture's pass is 1 here: -1 and 1 name the same pass, 0 another.
        {"-1 and the texture's pass join", {Zone(0.5f, 0.5f, 0.1f, 0.1f, -1), Zone(0.5f, 0.5f, 0.1f, 0.1f, 1)}, {2}},
        {"another pass splits", {Zone(0.5f, 0.5f, 0.1f, 0.1f, 1), Zone(0.5f, 0.5f, 0.1f, 0.1f, 0)}, {1, 1}},
    };
    for (const Case& c : cases)
    {
        CustomRenderTexture& texture = Make();
        // Set to 1 so that a zone with pass -1 and one with pass 1 resolve to the same pass. The
        // batches must be split on the resolved pass, not on the stored number.
        texture.EditSettings().shaderPass = 1;
        texture.EditSettings().updateZones = c.zones;
        // The zone arrays and batches are derived data. They are rebuilt by hand here because no
        // manager step runs in this test.
        texture.RebuildZones();
        EXPECT_EQ(BatchCounts(texture), c.batches) << c.what;
        // Centres and primitive IDs are parallel arrays with one entry for each zone drawn.
        EXPECT_EQ(texture.GetZoneCenters().size(), texture.GetZonePrimitiveIDs().size()) << c.what;
    }

    // Without zones the one zone covers the texture in the zones' space.
    CustomRenderTexture& pixels = Make(40, 20, kTexDim3D, 8);
    // In pixel space the default zone is given in texels: a 40 x 20 x 8 volume has its centre at
    // (20, 10, 4) and the size (40, 20, 8).
    pixels.EditSettings().updateZoneSpace = kCustomRenderTextureZonePixel;
    pixels.RebuildZones();
    EXPECT_EQ(pixels.GetZoneCenters()[0], Vector4f(20, 10, 4, 0));
    EXPECT_EQ(pixels.GetZoneSizesAndRotations()[0], Vector4f(40, 20, 8, 0));
}

TEST_F(CustomRenderTextureTest, WrappedZonesGetShiftedCopies)
{
    struct Case
    {
        const char* what;
        bool pixels;
        CustomRenderTextureUpdateZone zone;
        std::vector<Vector2f> centers;
    };
    const Case cases[] = {
        {"inside: no copy", false, Zone(0.5f, 0.5f, 0.2f, 0.2f), {{0.5f, 0.5f}}},
        {"over the right border: one copy a width to the left",
         false,
         Zone(0.95f, 0.5f, 0.2f, 0.2f),
         {{0.95f, 0.5f}, {-0.05f, 0.5f}}},
        {"over the left border", false, Zone(0.05f, 0.5f, 0.2f, 0.2f), {{0.05f, 0.5f}, {1.05f, 0.5f}}},
        {"over the top right corner: sides, then the diagonal",
         false,
         Zone(0.95f, 0.95f, 0.2f, 0.2f),
         {{0.95f, 0.95f}, {-0.05f, 0.95f}, {0.95f, -0.05f}, {-0.05f, -0.05f}}},
        // In pixels the size is compared after division by the texture's size (100 x 100): a
        // 20-pixel zone 5 pixels from the right border crosses it, one 20 pixels away does not.
        {"pixels: over the right border", true, Zone(95.0f, 50.0f, 20.0f, 20.0f), {{95, 50}, {-5, 50}}},
        {"pixels: inside", true, Zone(70.0f, 50.0f, 20.0f, 20.0f), {{70, 50}}},
    };
    for (const Case& c : cases)
    {
        // The texture is square with sides of 100, so pixel cases compare easily with normalised
        // ones: a zone at 95 with size 20 spans 85 to 105 and crosses the border, one at 70 spans
        // 60 to 80.
        CustomRenderTexture& texture = Make(100, 100);
        CustomRenderTextureSettings& settings = texture.EditSettings();
        settings.updateZoneSpace = c.pixels ? kCustomRenderTextureZonePixel : kCustomRenderTextureZoneNormalized;
        settings.wrapUpdateZones = true;
        settings.updateZones = {c.zone};
        texture.RebuildZones();
        // This has to be an assertion that stops the test, since the loop below indexes the result
        // by the expected count.
        ASSERT_EQ(texture.GetZoneCenters().size(), c.centers.size()) << c.what;
        for (size_t i = 0; i < c.centers.size(); ++i)
        {
            EXPECT_NEAR(texture.GetZoneCenters()[i].x, c.centers[i].x, 1e-5f) << c.what << " " << i;
            EXPECT_NEAR(texture.GetZoneCenters()[i].y, c.centers[i].y, 1e-5f) << c.what << " " << i;
            // Every copy is drawn as the zone it copies.
            EXPECT_EQ(texture.GetZonePrimitiveIDs()[i], 0.0f) << c.what;
        }
        // Copies count as zones of the batch: the corner case gives one batch of 4, the zone
        // itself, two side copies and the diagonal one.
        EXPECT_EQ(BatchCounts(texture), std::vector<int>{int(c.centers.size())}) << c.what;
    }
}

TEST_F(CustomRenderTextureTest, UpdateFacesAndLayers)
{
    CustomRenderTexture& plain = Make();
    EXPECT_EQ(plain.GetUpdateFaces(), std::vector<int>{0});

    CustomRenderTexture& cube = Make(16, 16, kTexDimCUBE);
    // Bit n of the mask stands for face n, so bits 0 and 2 select faces 0 and 2.
    cube.EditSettings().cubeFaceMask = 0b000101;
    EXPECT_EQ(cube.GetUpdateFaces(), (std::vector<int>{0, 2}));

    CustomRenderTexture& volume = Make(16, 16, kTexDim3D, 8);
    EXPECT_EQ(volume.GetUpdateFaces(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Normalised: depth 0.375 .. 0.625 of 8 layers is layers 3 and 4.
    CustomRenderTextureUpdateZone zone = Zone(0.5f, 0.5f, 1.0f, 1.0f);
    // 0.5 - 0.125 = 0.375 and 0.5 + 0.125 = 0.625, which times 8 layers gives 3 and 5. The upper
    // end is exclusive, so layer 5 is not drawn.
    zone.size.z = 0.25f;
    // The faces follow the settings directly: no RebuildZones is called between changing a zone
    // and asking for its layers.
    volume.EditSettings().updateZones = {zone};
    EXPECT_EQ(volume.GetUpdateFaces(), (std::vector<int>{3, 4}));
    // An empty range draws nothing; a range past the texture stops at its last layer.
    zone.size.z = 0.0f;
    volume.EditSettings().updateZones = {zone};
    EXPECT_TRUE(volume.GetUpdateFaces().empty());
    // The range is now 0.5 to 1.5, or layers 4 to 12. It is cut at 8, which leaves 4 to 7.
    zone.center.z = 1.0f;
    zone.size.z = 1.0f;
    volume.EditSettings().updateZones = {zone};
    EXPECT_EQ(volume.GetUpdateFaces(), (std::vector<int>{4, 5, 6, 7}));
}

TEST_F(CustomRenderTextureTest, SortPutsReadTexturesFirst)
{
    CustomRenderTexture& a = Make();
    CustomRenderTexture& b = Make();
    CustomRenderTexture& c = Make();
    a.EditSettings().material = MaterialReading({});
    b.EditSettings().material = MaterialReading({&a});
    c.EditSettings().material = MaterialReading({&b});
    RegisterWithDependencies({&a, &b, &c});
    std::vector<CustomRenderTexture*> order = {&a, &b, &c};
    // next_permutation visits all orders only when it starts from the smallest one, so the
    // pointers are sorted first. The loop then covers the six orders of three textures.
    std::sort(order.begin(), order.end());
    do
    {
        // The sort works in place, so each order gets a fresh list.
        dynamic_array<CustomRenderTexture*> list;
        for (CustomRenderTexture* t : order)
            list.push_back(t);
        Manager().SortByDependencies(list);
        EXPECT_TRUE(list[0] == &a && list[1] == &b && list[2] == &c);
    } while (std::next_permutation(order.begin(), order.end()));
}

// A cycle is cut at its earliest texture in the list, and the others follow the reads round the
// cycle from there; keeping the list's order inside the cycle would give a, c, b for the second case.
TEST_F(CustomRenderTextureTest, CyclesAreCutAtTheirEarliestTexture)
{
    CustomRenderTexture& a = Make();
    CustomRenderTexture& b = Make();
    CustomRenderTexture& c = Make();
    // Since a reads c, b reads a and c reads b, the reads run round the cycle as a, b, c and back
    // to a. Each expected result is this sequence started at a different texture.
    a.EditSettings().material = MaterialReading({&c});
    b.EditSettings().material = MaterialReading({&a});
    c.EditSettings().material = MaterialReading({&b});
    RegisterWithDependencies({&a, &b, &c});
    const struct
    {
        std::vector<CustomRenderTexture*> list, sorted;
    } cases[] = {
        {{&b, &c, &a}, {&b, &c, &a}},
        {{&a, &c, &b}, {&a, &b, &c}},
        {{&c, &a, &b}, {&c, &a, &b}},
        {{&c, &b, &a}, {&c, &a, &b}},
    };
    auto name = [&](CustomRenderTexture* t) { return t == &a ? 'a' : t == &b ? 'b' : 'c'; };
    for (const auto& entry : cases)
    {
        dynamic_array<CustomRenderTexture*> list;
        std::string start;
        for (CustomRenderTexture* t : entry.list)
        {
            list.push_back(t);
            start += name(t);
        }
        // For the list c, b, a the cut is at c. Next comes a, which reads c, and then b, which
        // reads a, so the result is c, a, b.
        Manager().SortByDependencies(list);
        ASSERT_EQ(list.size(), 3u) << start;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(name(list[i]), name(entry.sorted[i])) << start << " at " << i;
    }

    // A texture that reads a cycle still follows all of it; one the cycle reads precedes it.
    CustomRenderTexture& reader = Make();
    CustomRenderTexture& plain = Make();
    // The reader names only b, but b depends on a and c through the cycle, so it has to come after
    // all three.
    reader.EditSettings().material = MaterialReading({&b});
    plain.EditSettings().material = MaterialReading({});
    a.EditSettings().material = MaterialReading({&c, &plain});
    RegisterWithDependencies({&reader, &plain});
    // The texture a was registered earlier with its old material, so its dependencies must be read
    // again before the sort can know of the new read.
    Manager().RebuildDependencies(a);
    dynamic_array<CustomRenderTexture*> list;
    for (CustomRenderTexture* t : {&reader, &c, &a, &b, &plain})
        list.push_back(t);
    Manager().SortByDependencies(list);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0], &plain);
    // Among the cycle's textures c stands first in the list, so the cut is made there and a and b
    // follow. The reader, first in the list, moves to the end.
    EXPECT_TRUE(list[1] == &c && list[2] == &a && list[3] == &b);
    EXPECT_EQ(list[4], &reader);
}

// Neither texture can come after the one it reads, so a sort that waited for dependencies to be
// done first would never place either. Both must still be drawn exactly once.
TEST_F(CustomRenderTextureTest, TwoTexturesReadingEachOtherAreBothUpdated)
{
    CustomRenderTexture& first = Make();
    CustomRenderTexture& second = Make();
    first.EditSettings().material = MaterialReading({&second});
    second.EditSettings().material = MaterialReading({&first});
    Manager().Register(first);
    Manager().Register(second);
    Manager().Update(false, 0.016f);
    // Both materials are new: one update each, a single zone of six vertices.
    EXPECT_EQ(m_Device.drawnVertexCounts, (std::vector<int>{6, 6}));
    for (bool reversed : {false, true})
    {
        dynamic_array<CustomRenderTexture*> list;
        list.push_back(reversed ? &second : &first);
        list.push_back(reversed ? &first : &second);
        // With only two textures in the cycle, cutting at the earliest one keeps the list as it
        // was, whichever way round it is given.
        Manager().SortByDependencies(list);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0], reversed ? &second : &first) << "cut at the earliest";
        EXPECT_EQ(list[1], reversed ? &first : &second);
    }
}

// The rules checked against reachability computed here on the adjacency itself (Floyd-Warshall) over
// many random graphs: every texture after the ones it reads one-way, the plain ones first.
TEST_F(CustomRenderTextureTest, SortKeepsTheRulesOnRandomGraphs)
{
    const int kCount = 7;
    std::vector<CustomRenderTexture*> textures;
    for (int i = 0; i < kCount; ++i)
    {
        textures.push_back(&Make(4, 4));
        // Registered once, without materials. The loop below changes only the materials and
        // refreshes the dependencies for each graph.
        Manager().Register(*textures.back());
    }
    // The fixed seed makes a failure repeatable, and the messages give the graph number at which
    // it occurred.
    std::mt19937 random(12345);
    for (int graph = 0; graph < 1000; ++graph)
    {
        bool reach[kCount][kCount] = {};
        bool direct[kCount][kCount] = {};
        for (int i = 0; i < kCount; ++i)
        {
            std::vector<CustomRenderTexture*> reads;
            // Each possible read is taken with a chance of one in five, and at most four are taken
            // because the shader has four texture properties. A texture never reads itself.
            for (int j = 0; j < kCount && reads.size() < 4; ++j)
                if (j != i && random() % 5 == 0)
                {
                    reads.push_back(textures[j]);
                    // An entry [i][j] means that i reads j. The direct reads are kept apart from
                    // reach, which the closure below extends to indirect ones.
                    direct[i][j] = reach[i][j] = true;
                }
            textures[i]->EditSettings().material = MaterialReading(reads);
        }
        // Runs after the loop above has given every texture its new material, so no dependency of
        // the previous graph is left when the list is sorted.
        for (CustomRenderTexture* t : textures)
            Manager().RebuildDependencies(*t);
        // The intermediate texture k has to be the outermost loop, otherwise longer chains could
        // be missed. If 0 reads 1 and 1 reads 2, then k = 1 marks that 0 reaches 2.
        for (int k = 0; k < kCount; ++k)
            for (int i = 0; i < kCount; ++i)
                for (int j = 0; j < kCount; ++j)
                    reach[i][j] = reach[i][j] || (reach[i][k] && reach[k][j]);
        std::vector<int> start(kCount);
        for (int i = 0; i < kCount; ++i)
            start[i] = i;
        std::shuffle(start.begin(), start.end(), random);
        dynamic_array<CustomRenderTexture*> list;
        for (int i : start)
            list.push_back(textures[i]);
        Manager().SortByDependencies(list);
        ASSERT_EQ(list.size(), size_t(kCount));
        // Turns the sorted list into a lookup from texture to place. Together with the size check,
        // finding only known textures and none twice proves that the list is a permutation of the
        // input.
        std::vector<int> position(kCount, -1);
        for (int p = 0; p < kCount; ++p)
        {
            const int index = int(std::find(textures.begin(), textures.end(), list[p]) - textures.begin());
            ASSERT_LT(index, kCount);
            ASSERT_EQ(position[index], -1) << "listed twice";
            position[index] = p;
        }
        for (int i = 0; i < kCount; ++i)
            for (int j = 0; j < kCount; ++j)
            {
                if (i == j)
                    continue;
                const bool readsNone = std::none_of(direct[i], direct[i] + kCount, [](bool d) { return d; });
                const bool jReads = std::any_of(direct[j], direct[j] + kCount, [](bool d) { return d; });
                // Only one-way reads fix an order. If both reach each other they lie on a common
                // cycle, where some read has to be broken, so such pairs are left out.
                if (reach[j][i] && !reach[i][j])
                {
                    EXPECT_LT(position[i], position[j]) << "graph " << graph << ": " << j << " reads " << i;
                }
                // This is stronger than the dependency rule: a texture that reads nothing comes
                // before each one that reads something, even if the two are unrelated.
                if (readsNone && jReads)
                {
                    EXPECT_LT(position[i], position[j]) << "graph " << graph << ": plain " << i;
                }
            }
    }
}

TEST_F(CustomRenderTextureTest, FrameStepInitialisesThenUpdatesOncePerFrame)
{
    CustomRenderTexture& texture = Make();
    texture.EditSettings().material = MaterialReading({});
    texture.EditSettings().initializationColor = ColorRGBA(1, 0, 0, 1);
    // Seventeen zones are one more than a batch holds, so a single update shows as two draws: 16 x
    // 6 = 96 vertices and 1 x 6 = 6.
    texture.EditSettings().updateZones = std::vector<CustomRenderTextureUpdateZone>(17, Zone(0.5f, 0.5f, 0.1f, 0.1f));
    Manager().Register(texture);

    Manager().Update(false, 0.016f);
    EXPECT_TRUE(Manager().HasResources());
    ASSERT_EQ(m_Device.clearColors.size(), 1u);
    EXPECT_EQ(m_Device.clearColors[0], ColorRGBA(1, 0, 0, 1));
    // The material is new to the texture: one update, 17 zones in two draws of six vertices a zone.
    EXPECT_EQ(m_Device.drawnVertexCounts, (std::vector<int>{96, 6}));

    // Nothing changed: neither a second step in the frame nor the next frame draws.
    m_Device.Forget();
    Manager().Update(false, 0.016f);
    // The first quiet step lies in the same frame and the second in a new one, so both reasons for
    // not drawing are covered: the step has already run, or nothing is queued.
    m_Clock.frame = 2;
    Manager().Update(false, 0.016f);
    EXPECT_TRUE(m_Device.drawnVertexCounts.empty());
    EXPECT_TRUE(m_Device.clearColors.empty());

    // A request draws at the next step.
    Manager().RequestUpdate(texture);
    Manager().Update(false, 0.016f);
    EXPECT_TRUE(m_Device.drawnVertexCounts.empty()) << "same frame";
    Manager().Update(true, 0.016f);
    EXPECT_EQ(m_Device.drawnVertexCounts, (std::vector<int>{96, 6})) << "forced";
}

TEST_F(CustomRenderTextureTest, RealtimeTexturesWaitForTheirPeriod)
{
    CustomRenderTexture& texture = Make();
    texture.EditSettings().material = MaterialReading({});
    texture.EditSettings().updateMode = kCustomRenderTextureRealtime;
    texture.EditSettings().updatePeriod = 0.05f;
    Manager().Register(texture);
    int drawn = 0;
    for (int frame = 1; frame <= 10; ++frame)
    {
        m_Clock.frame = frame;
        // Forgetting before each step makes the size below the draws of this frame alone. With a
        // single zone, one update is one draw.
        m_Device.Forget();
        Manager().Update(false, 0.02f);
        drawn += int(m_Device.drawnVertexCounts.size());
    }
    // 0.02 a frame against 0.05: drawn at frames 3, 6 and 9 (elapsed 0.06 each time).
    EXPECT_EQ(drawn, 3);
}

TEST_F(CustomRenderTextureTest, CubeUpdatesOnlyMaskedFaces)
{
    CustomRenderTexture& cube = Make(16, 16, kTexDimCUBE);
    cube.EditSettings().material = MaterialReading({});
    // The mask limits updates only. Initialisation must still clear the other four faces, which
    // would otherwise have no defined content.
    cube.EditSettings().cubeFaceMask = 0b000101;
    Manager().Register(cube);
    Manager().Update(false, 0.0f);
    // Initialisation clears all six faces, the update draws faces 0 and 2; the last target set is
    // the back buffer again (face -1).
    EXPECT_EQ(m_Device.clearColors.size(), 6u);
    EXPECT_EQ(m_Device.drawnVertexCounts.size(), 2u);
    std::vector<int> faces = m_Device.targetFaces;
    ASSERT_GE(faces.size(), 2u);
    // Checked before the -1 entries are removed, because this entry shows that the step leaves the
    // back buffer bound. What remains is the order of the drawing: faces 0 to 5 cleared, then 0
    // and 2 updated.
    EXPECT_EQ(faces.back(), -1);
    faces.erase(std::remove(faces.begin(), faces.end(), -1), faces.end());
    EXPECT_EQ(faces, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 2}));
}

TEST_F(CustomRenderTextureTest, DoubleBufferingKeepsAMatchingSecondBuffer)
{
    CustomRenderTexture& texture = Make(32, 16);
    texture.EditSettings().material = MaterialReading({});
    texture.EditSettings().doubleBuffered = true;
    std::vector<CustomRenderTextureUpdateZone> zones(2, Zone(0.5f, 0.5f, 0.1f, 0.1f));
    // The swap puts the second zone in a batch of its own, so the update has two draws of six
    // vertices with a copy before each.
    zones[1].needSwap = true;
    texture.EditSettings().updateZones = zones;
    Manager().Register(texture);
    Manager().Update(false, 0.0f);

    RenderTexture* second = texture.GetSecondBuffer();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "crt0_2");
    EXPECT_EQ(second->GetHideFlags(), 61u);
    EXPECT_EQ(second->GetDesc().width, 32);
    EXPECT_EQ(second->GetDesc().height, 16);
    // Both buffers are initialised; the update first copies the second buffer into the texture,
    // then again before the zone that needs a swap.
    EXPECT_EQ(m_Device.clearColors.size(), 2u);
    // The second buffer is the source and the texture itself the destination, so the direction of
    // the copy is checked as well as the number of copies.
    const std::pair<TextureID, TextureID> copy{second->GetTextureID(), texture.GetTexture().GetTextureID()};
    EXPECT_EQ(m_Device.copies, (std::vector<std::pair<TextureID, TextureID>>{copy, copy}));
    EXPECT_EQ(m_Device.drawnVertexCounts, (std::vector<int>{6, 6}));

    // A changed size replaces the second buffer; turning double buffering off drops it.
    RenderTextureDesc desc = texture.GetTexture().GetDesc();
    desc.width = 64;
    texture.GetTexture().SetDesc(desc);
    // The frame has to advance, or the step would be skipped and the second buffer would keep its
    // old size.
    m_Clock.frame = 2;
    Manager().Update(false, 0.0f);
    // The buffer is fetched again because the pointer taken earlier may refer to the one that has
    // been replaced.
    ASSERT_NE(texture.GetSecondBuffer(), nullptr);
    EXPECT_EQ(texture.GetSecondBuffer()->GetDesc().width, 64);
    texture.EditSettings().doubleBuffered = false;
    m_Clock.frame = 3;
    Manager().Update(false, 0.0f);
    EXPECT_EQ(texture.GetSecondBuffer(), nullptr);
}

// The material is unchanged and no update is requested, so a new frame alone would draw nothing.
// The clear and the draw both come from the requeue after the device was initialised.
TEST_F(CustomRenderTextureTest, DeviceInitialisationRequeuesEveryTexture)
{
    CustomRenderTexture& texture = Make();
    texture.EditSettings().material = MaterialReading({});
    Manager().Register(texture);
    Manager().Update(false, 0.0f);
    m_Device.Forget();
    Manager().OnDeviceInitialized();
    m_Clock.frame = 2;
    Manager().Update(false, 0.0f);
    EXPECT_EQ(m_Device.clearColors.size(), 1u);
    EXPECT_EQ(m_Device.drawnVertexCounts.size(), 1u);
}

TEST_F(CustomRenderTextureTest, UnregisteredTexturesLeaveNoTrace)
{
    CustomRenderTexture& a = Make();
    CustomRenderTexture& b = Make();
    a.EditSettings().material = MaterialReading({});
    b.EditSettings().material = MaterialReading({&a});
    Manager().Register(a);
    Manager().Register(b);
    Manager().Update(false, 0.0f);
    // Establishes that b really depends on a, without which the empty list below would prove
    // nothing.
    EXPECT_EQ(b.GetDependencies().size(), 1u);
    // The manager has to remove the texture from the dependencies of the others too, or b would
    // keep a pointer to a texture that is no longer registered.
    Manager().Unregister(a);
    EXPECT_TRUE(b.GetDependencies().empty());
    EXPECT_EQ(Manager().FindByInstanceID(a.GetInstanceID()), nullptr);
}
