// The GI runtime's questions to the scene mapping (systems, renderers, atlases, terrain chunks, the
// renderer's atlas rectangle), scene ranges without systems, and lookups over random, broken mappings.
#include <gtest/gtest.h>

#include <random>

#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"

namespace
{
// Checks the mapping's lookups, merging and removal against small scenes whose expected numbers
// can be worked out by hand, then against random mappings with indices far outside their arrays.
// MakeScene builds the regular scenes, with input and radiosity hashes that differ so that a
// search through the wrong field shows up. Tests that fill the arrays directly have to rebuild the
// renderer lookup before searching by ID. The random tests use fixed seeds, so a failing round
// comes back on the next run. A last test goes through a table of GI settings.
Hash128 InputHash(int system)
{
    return Hash128(uint64_t(system) + 100, 1);
}

Hash128 RadiosityHash(int system)
{
    return Hash128(uint64_t(system) + 200, 2);
}

// `systems` systems of `renderersPerSystem` renderers each, two systems per atlas, renderer IDs from
// `firstID` on in steps of 2.
EnlightenSceneMapping MakeScene(int systems, int renderersPerSystem, int32_t firstID)
{
    EnlightenSceneMapping m;
    for (int s = 0; s < systems; ++s)
    {
        EnlightenSystemInformation system;
        // Read before this system's renderers are pushed, so it is the position of the first of
        // them.
        system.rendererIndex = uint32_t(m.m_Renderers.size());
        system.rendererSize = uint32_t(renderersPerSystem);
        system.atlasIndex = s / 2;
        system.inputSystemHash = InputHash(s);
        system.radiositySystemHash = RadiosityHash(s);
        m.m_Systems.push_back(system);
        for (int r = 0; r < renderersPerSystem; ++r)
        {
            EnlightenRendererInformation renderer;
            // IDs step by 2 from the running renderer count, which leaves odd gaps for searching
            // absent IDs between two that are held.
            renderer.renderer = PPtr<Object>(firstID + 2 * int32_t(m.m_Renderers.size()));
            renderer.systemId = s;
            m.m_Renderers.push_back(renderer);
        }
        // An atlas is added with the first system of each pair, so systems 0 and 1 share atlas 0
        // and system 2 opens atlas 1.
        if (s % 2 == 0)
        {
            EnlightenSystemAtlasInformation atlas;
            atlas.atlasSize = 128;
            atlas.firstSystemId = s;
            m.m_SystemAtlases.push_back(atlas);
        }
    }
    // The arrays were filled by hand, so without this call searches by renderer ID would find
    // nothing.
    m.RebuildRendererLookup();
    return m;
}

// Stands in for the kit's output with fixed values, so the rectangle arithmetic can be checked
// with chosen scales and offsets.
struct FixedSystemOutput : EnlightenSystemOutput
{
    bool hasTransform = true;
    Vector2f scale;
    Vector2f offset;
    bool HasAtlasTransform() const override { return hasTransform; }
    Vector2f GetOutputScale() const override { return scale; }
    Vector2f GetOutputOffset() const override { return offset; }
};

// Compares floats with a tolerance of a few units in the last place, since the rectangles come
// from divisions.
void ExpectST(const Vector4f& actual, const Vector4f& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}
} // namespace

TEST(EnlightenSceneMappingLookupTest, SystemsRenderersAndAtlases)
{
    const EnlightenSceneMapping m = MakeScene(3, 2, 10);
    // Renderers 10, 12 | 14, 16 | 18, 20; atlases {0, 1} {2}.
    ASSERT_NE(m.GetRendererOfSystem(1), nullptr);
    EXPECT_EQ(m.GetRendererOfSystem(1)->renderer.GetInstanceID(), 14);
    EXPECT_EQ(m.GetRendererCountOfSystem(2), 2);
    // One index below the array and one just past its 3 systems.
    for (int outside : {-1, 3})
    {
        EXPECT_EQ(m.GetRendererOfSystem(outside), nullptr) << outside;
        EXPECT_EQ(m.GetRendererCountOfSystem(outside), 0) << outside;
    }

    ASSERT_NE(m.FindRenderer(20), nullptr);
    EXPECT_EQ(m.FindRenderer(20)->systemId, 2);
    // 11 sorts between two IDs held: the search lands on 12 and must not answer with it.
    EXPECT_EQ(m.FindRenderer(11), nullptr);
    // 9 lies before the first ID and 21 after the last, so the search ends at the beginning and at
    // the end of the lookup.
    EXPECT_EQ(m.FindRenderer(9), nullptr);
    EXPECT_EQ(m.FindRenderer(21), nullptr);
    EXPECT_EQ(m.GetInputSystemHashOfRenderer(16), InputHash(1));
    // No renderer has ID 15, so the answer is a default hash, which does not count as valid.
    EXPECT_FALSE(m.GetInputSystemHashOfRenderer(15).IsValid());

    EXPECT_EQ(m.FindSystemIndexByInputHash(InputHash(2)), 2);
    EXPECT_EQ(m.FindSystemIndexByInputHash(InputHash(3)), -1);
    EXPECT_EQ(m.FindSystemByInputHash(InputHash(1)), &m.m_Systems[1]);
    // The radiosity hash of an existing system must not be found through the input hash.
    EXPECT_EQ(m.FindSystemByInputHash(RadiosityHash(1)), nullptr);
    EXPECT_EQ(m.GetAtlasOfSystem(&m.m_Systems[2]), &m.m_SystemAtlases[1]);
    EXPECT_EQ(m.GetAtlasOfSystem(nullptr), nullptr);
    // System 1 is the second of its pair, so it shares atlas 0 with system 0.
    EXPECT_EQ(m.GetAtlasOfSystemHash(InputHash(1)), &m.m_SystemAtlases[0]);
    EXPECT_EQ(m.GetAtlasOfSystemHash(InputHash(7)), nullptr);

    dynamic_array<Hash128> hashes(kMemTempAlloc);
    // A leftover element shows that the getter replaces the contents: the size afterwards must be
    // 3, not 4.
    hashes.push_back(Hash128(1, 1));
    m.GetRadiositySystemHashes(hashes);
    ASSERT_EQ(hashes.size(), 3u);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(hashes[size_t(s)], RadiosityHash(s));
    m.GetProbesetHashes(hashes);
    // MakeScene adds no probe sets, so the three hashes of the previous call have to be gone.
    EXPECT_TRUE(hashes.empty());
}

TEST(EnlightenSceneMappingLookupTest, TerrainChunks)
{
    // One terrain of 4 x 2 chunk systems after one plain system.
    EnlightenSceneMapping m = MakeScene(9, 1, 10);
    EnlightenTerrainChunksInformation terrain;
    // Systems 1 to 8 are the chunks; with one renderer per system the terrain is known by the
    // renderer of system 1, which has ID 12.
    terrain.firstSystemId = 1;
    terrain.numChunksInX = 4;
    terrain.numChunksInY = 2;
    m.m_TerrainChunks.push_back(terrain);
    const int32_t terrainID = m.GetRendererOfSystem(1)->renderer.GetInstanceID();

    int entry = -1;
    int nx = 0;
    int ny = 0;
    EXPECT_TRUE(m.GetTerrainChunksOfRenderer(terrainID, &entry, &nx, &ny));
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(nx, 4);
    EXPECT_EQ(ny, 2);
    // The chunk counts are optional and default to null.
    EXPECT_TRUE(m.GetTerrainChunksOfRenderer(terrainID, &entry));
    // ID 10 is the renderer of system 0, which starts no terrain.
    EXPECT_FALSE(m.GetTerrainChunksOfRenderer(10, &entry));

    Vector4f st;
    // Chunk 5 of the grid: column 1, row 1.
    EXPECT_TRUE(m.GetTerrainChunkLightmapST(st, terrainID, InputHash(1 + 5)));
    ExpectST(st, Vector4f(0.25f, 0.5f, 0.25f, 0.5f));
    EXPECT_TRUE(m.GetTerrainChunkLightmapST(st, terrainID, InputHash(1)));
    ExpectST(st, Vector4f(0.25f, 0.5f, 0.0f, 0.0f));
    // The plain system is no chunk of the terrain, and the chunk's hash is no chunk of another renderer.
    EXPECT_FALSE(m.GetTerrainChunkLightmapST(st, terrainID, InputHash(0)));
    // Hash 6 does belong to chunk 5, but the renderer asked for is not the terrain's.
    EXPECT_FALSE(m.GetTerrainChunkLightmapST(st, 10, InputHash(6)));

    nx = ny = 0;
    EXPECT_TRUE(m.FindTerrainChunksOfSystemHash(&nx, &ny, InputHash(1)));
    EXPECT_EQ(nx, 4);
    EXPECT_EQ(ny, 2);
    // Only the terrain's first system names it.
    EXPECT_FALSE(m.FindTerrainChunksOfSystemHash(&nx, &ny, InputHash(2)));
}

TEST(EnlightenSceneMappingLookupTest, RendererLightmapSTInTheAtlas)
{
    EnlightenRendererInformation renderer;
    renderer.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, 0.25f, 0.0f);
    ExpectST(ComputeRendererLightmapST(nullptr, renderer), renderer.dynamicLightmapSTInSystem);

    FixedSystemOutput system;
    system.scale = Vector2f(0.5f, 0.25f);
    system.offset = Vector2f(0.25f, 0.5f);
    system.hasTransform = false;
    // The scale and offset set above must have no effect while the system reports no transform.
    ExpectST(ComputeRendererLightmapST(&system, renderer), renderer.dynamicLightmapSTInSystem);
    // (x / sx, y / sy, z - ox / sx * x, w - oy / sy * y).
    system.hasTransform = true;
    // By number: 0.5 / 0.5 = 1, 0.5 / 0.25 = 2, 0.25 - 0.25 / 0.5 * 0.5 = 0 and 0 - 0.5 / 0.25 *
    // 0.5 = -1.
    ExpectST(ComputeRendererLightmapST(&system, renderer), Vector4f(1.0f, 2.0f, 0.0f, -1.0f));
}

TEST(EnlightenSceneMappingLookupTest, StandaloneSceneRanges)
{
    dynamic_array<SceneRange> ranges(kMemTempAlloc);
    EXPECT_EQ(FindSceneRange(ranges, 4), -1);
    AddSceneRange(ranges, 4, 0, 3);
    AddSceneRange(ranges, 5, 3, 2);
    // Handle 4 is added a second time; the search must still answer with its first range, at
    // position 0.
    AddSceneRange(ranges, 4, 5, 1);
    EXPECT_EQ(FindSceneRange(ranges, 4), 0);
    EXPECT_EQ(FindSceneRange(ranges, 5), 1);
    EXPECT_EQ(ranges[2].firstIndex, 5);
    EXPECT_EQ(ranges[2].count, 1);
    EXPECT_EQ(ranges[2].reserved[0], 0);
}

// With nothing held all bases are 0, so the indices must arrive unchanged and the new range must
// start at 0.
TEST(EnlightenSceneMappingLookupTest, AppendingToAnEmptyMappingKeepsEveryIndex)
{
    EnlightenSceneMapping m;
    const EnlightenSceneMapping scene = MakeScene(3, 2, 10);
    m.AppendSceneMapping(7, scene);
    ASSERT_EQ(m.m_SceneSystemRanges.size(), 1u);
    EXPECT_EQ(m.m_SceneSystemRanges[0].sceneHandle, 7);
    EXPECT_EQ(m.m_SceneSystemRanges[0].firstIndex, 0);
    EXPECT_EQ(m.m_SceneSystemRanges[0].count, 3);
    for (size_t i = 0; i < scene.m_Systems.size(); ++i)
    {
        EXPECT_EQ(m.m_Systems[i].rendererIndex, scene.m_Systems[i].rendererIndex);
        EXPECT_EQ(m.m_Systems[i].atlasIndex, scene.m_Systems[i].atlasIndex);
    }
    for (size_t i = 0; i < scene.m_Renderers.size(); ++i)
        EXPECT_EQ(m.m_Renderers[i].systemId, scene.m_Renderers[i].systemId);
    for (size_t i = 0; i < scene.m_SystemAtlases.size(); ++i)
        EXPECT_EQ(m.m_SystemAtlases[i].firstSystemId, scene.m_SystemAtlases[i].firstSystemId);
}

// A scene whose mapping has no systems still gets a range; removing it must touch nothing else.
TEST(EnlightenSceneMappingLookupTest, RemovingARangeWithoutSystemsDropsOnlyTheRange)
{
    EnlightenSceneMapping m;
    m.AppendSceneMapping(1, MakeScene(2, 1, 10));
    // This range starts at system 2 with count 0, the same start as the range of scene 3 that
    // follows it.
    m.AppendSceneMapping(2, EnlightenSceneMapping());
    m.AppendSceneMapping(3, MakeScene(2, 1, 30));
    // A full copy, against which the arrays are compared after the removal.
    const EnlightenSceneMapping before = m;

    const LightmapIndexShift shift = m.RemoveSceneRange(1);
    // The removed range was not the last, yet no atlas went with it, so the shift must be the
    // default one that moves nothing.
    EXPECT_EQ(shift.threshold, -1);
    EXPECT_EQ(shift.delta, 0);
    ASSERT_EQ(m.m_SceneSystemRanges.size(), 2u);
    EXPECT_EQ(m.m_SceneSystemRanges[1].sceneHandle, 3);
    // The start of scene 3 equals the end of the removed range, so it takes the shifting path with
    // an amount of 0.
    EXPECT_EQ(m.m_SceneSystemRanges[1].firstIndex, 2);
    ASSERT_EQ(m.m_Systems.size(), before.m_Systems.size());
    ASSERT_EQ(m.m_Renderers.size(), before.m_Renderers.size());
    ASSERT_EQ(m.m_SystemAtlases.size(), before.m_SystemAtlases.size());
    for (size_t i = 0; i < m.m_Systems.size(); ++i)
    {
        EXPECT_EQ(m.m_Systems[i].rendererIndex, before.m_Systems[i].rendererIndex);
        EXPECT_EQ(m.m_Systems[i].atlasIndex, before.m_Systems[i].atlasIndex);
    }
    for (size_t i = 0; i < m.m_Renderers.size(); ++i)
        EXPECT_EQ(m.m_Renderers[i].systemId, before.m_Renderers[i].systemId);
    // The renderers are 10, 12, 30, 32 in that order, so ID 32 stays at entry 3.
    EXPECT_EQ(m.FindRendererIndex(32), 3);
}

// Appending merges the new renderers into the lookup; it must answer as a lookup built from scratch,
// also for renderers listed in several scenes.
TEST(EnlightenSceneMappingLookupTest, AppendedLookupMatchesARebuiltOne)
{
    std::mt19937 random(57);
    EnlightenSceneMapping m;
    for (int scene = 0; scene < 12; ++scene)
    {
        EnlightenSceneMapping other = MakeScene(1 + int(random() % 4), 1 + int(random() % 5), 0);
        // IDs from 0 to 39 spread over twelve scenes make repeats likely, both within a scene and
        // between scenes. The lookup inside `other` is out of date after this, which does no harm
        // because appending reads only its arrays.
        for (EnlightenRendererInformation& renderer : other.m_Renderers)
            renderer.renderer = PPtr<Object>(int32_t(random() % 40));
        m.AppendSceneMapping(scene, other);
    }
    // The copy brings the merged lookup along, so it has to be rebuilt before it can serve as the
    // reference.
    EnlightenSceneMapping rebuilt = m;
    rebuilt.RebuildRendererLookup();
    // Runs past both ends of the possible IDs to cover misses below and above the held ones.
    for (int32_t id = -1; id <= 41; ++id)
        EXPECT_EQ(m.FindRendererIndex(id), rebuilt.FindRendererIndex(id)) << id;
    // Renderers added by hand since the last change are picked up by the next append.
    EnlightenRendererInformation extra;
    extra.renderer = PPtr<Object>(1000);
    // The array now holds one renderer more than the lookup covers, so the next append sees the
    // mismatch and builds the lookup from entry 0.
    m.m_Renderers.push_back(extra);
    m.AppendSceneMapping(99, MakeScene(1, 1, 2000));
    // The renderer added by hand sits just before the single appended one.
    EXPECT_EQ(m.FindRendererIndex(1000), int(m.m_Renderers.size()) - 2);
    EXPECT_EQ(m.FindRendererIndex(2000), int(m.m_Renderers.size()) - 1);
}

// Mappings whose index fields point anywhere: every lookup and removal stays inside the arrays (the
// sanitizer build reports any read past them) and answers null, 0, -1 or false for what is outside.
TEST(EnlightenSceneMappingLookupTest, RandomMappingsStayInsideTheirArrays)
{
    std::mt19937 random(118);
    // Gives -3 to size + 2, so both valid indices and ones outside on either side occur. For 5
    // elements that is -3 to 7.
    const auto anyIndex = [&](int size) { return int32_t(random() % uint32_t(size + 6)) - 3; };
    for (int round = 0; round < 1000; ++round)
    {
        EnlightenSceneMapping m;
        const int renderers = int(random() % 6);
        const int systems = int(random() % 6);
        const int atlases = int(random() % 4);
        for (int i = 0; i < renderers; ++i)
        {
            EnlightenRendererInformation r;
            r.renderer = PPtr<Object>(int32_t(random() % 8));
            r.systemId = anyIndex(systems);
            m.m_Renderers.push_back(r);
        }
        for (int i = 0; i < systems; ++i)
        {
            EnlightenSystemInformation s;
            // About a third of the starts lie within 16 of the largest uint32_t, where adding a
            // size in 32 bits would wrap back into the array.
            s.rendererIndex = uint32_t(random() % 3 == 0 ? 0xFFFFFFF0u + random() % 16 : random() % 8);
            s.rendererSize = uint32_t(random() % 3 == 0 ? 0xFFFFFFFFu : random() % 4);
            s.atlasIndex = anyIndex(atlases);
            s.inputSystemHash = Hash128(random() % 4, 0);
            m.m_Systems.push_back(s);
        }
        for (int i = 0; i < atlases; ++i)
        {
            EnlightenSystemAtlasInformation a;
            a.firstSystemId = anyIndex(systems);
            m.m_SystemAtlases.push_back(a);
        }
        for (int i = int(random() % 3); i > 0; --i)
        {
            EnlightenTerrainChunksInformation t;
            t.firstSystemId = anyIndex(systems);
            t.numChunksInX = int32_t(random() % 5) - 1;
            // A huge row count checks that the chunk product does not overflow and that the scan
            // stops at the end of the systems instead of running through the grid.
            t.numChunksInY = random() % 4 == 0 ? INT32_MAX : int32_t(random() % 4) - 1;
            m.m_TerrainChunks.push_back(t);
        }
        for (int i = int(random() % 3); i > 0; --i)
            AddSceneRange(m.m_SceneSystemRanges, i, anyIndex(systems), anyIndex(systems));
        m.RebuildRendererLookup();

        // Covers all the IDs that the renderers above can be given.
        for (int32_t id = 0; id < 8; ++id)
        {
            const EnlightenRendererInformation* found = m.FindRenderer(id);
            if (found != nullptr)
            {
                EXPECT_EQ(found->renderer.GetInstanceID(), id);
            }
            // The result is not compared: the call matters because a renderer's systemId may point
            // outside the systems.
            m.GetInputSystemHashOfRenderer(id);
            int entry = -1;
            int nx = 0;
            int ny = 0;
            if (m.GetTerrainChunksOfRenderer(id, &entry, &nx, &ny))
            {
                // entry starts at -1, which as size_t is the largest value, so a true answer that
                // left it unset would fail here.
                EXPECT_LT(size_t(entry), m.m_TerrainChunks.size());
            }
            Vector4f st;
            m.GetTerrainChunkLightmapST(st, id, Hash128(random() % 4, 0));
        }
        // Asks for two positions beyond each end as well as for the systems that exist.
        for (int s = -2; s < systems + 2; ++s)
        {
            const EnlightenRendererInformation* first = m.GetRendererOfSystem(s);
            const int count = m.GetRendererCountOfSystem(s);
            if (first == nullptr)
                continue;
            // The whole run the count promises lies inside the renderers.
            const size_t firstIndex = size_t(first - m.m_Renderers.data());
            EXPECT_LE(firstIndex + size_t(count), m.m_Renderers.size());
            // A non-null first renderer implies that s is a valid system, so direct indexing is
            // allowed here.
            const Hash128 hash = m.m_Systems[size_t(s)].inputSystemHash;
            const EnlightenSystemAtlasInformation* atlas = m.GetAtlasOfSystemHash(hash);
            if (atlas != nullptr)
            {
                EXPECT_LT(size_t(atlas - m.m_SystemAtlases.data()), m.m_SystemAtlases.size());
            }
            int nx = 0;
            int ny = 0;
            m.FindTerrainChunksOfSystemHash(&nx, &ny, hash);
        }
        // Each call with a valid index takes out one range even if it removes no system, so the
        // loop ends. The removals come in random order and work on what the earlier ones left.
        while (!m.m_SceneSystemRanges.empty())
            m.RemoveSceneRange(int(random() % m.m_SceneSystemRanges.size()));
        // Searches again after the removals, when the rebuilt lookup has to match the shortened
        // renderer array.
        for (int32_t id = 0; id < 8; ++id)
            m.GetInputSystemHashOfRenderer(id);
    }
}

// In these cases realtime lightmaps are a condition for realtime environment lighting; with them
// on, mode 0 is enough, and mode 1 counts only while baked lightmaps are off.
TEST(GISettingsTest, RealtimeEnvironmentLighting)
{
    struct Case
    {
        bool realtime;
        uint32_t mode;
        bool baked;
        bool expected;
    };
    const Case cases[] = {
        {true, 0, true, true},   {true, 1, false, true},   {true, 1, true, false},
        {false, 0, true, false}, {false, 1, false, false},
    };
    for (const Case& c : cases)
    {
        GISettings settings;
        settings.m_EnableRealtimeLightmaps = c.realtime;
        settings.m_EnvironmentLightingMode = c.mode;
        settings.m_EnableBakedLightmaps = c.baked;
        EXPECT_EQ(settings.UsesRealtimeEnvironmentLighting(), c.expected)
            << c.realtime << " " << c.mode << " " << c.baked;
    }
}
