// The GI scene mapping: stored sizes, round trips through both readers, the renderer lookup, appending a
// scene, the references the remap visits, and the index checks after a read.
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// Stands in for the lightmap settings that hold the mapping as a field.
struct MappingHolder
{
    EnlightenSceneMapping mapping;
    static const char* GetTypeString() { return "LightmapSettings"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(mapping, "m_EnlightenSceneMapping"); }
};

// The hash is derived from the ID, so a test can tell which renderer an entry came from:
// Renderer(42, 2) carries Hash128(42, 7).
EnlightenRendererInformation Renderer(int32_t instanceID, int32_t system)
{
    EnlightenRendererInformation r;
    r.renderer = PPtr<Object>(instanceID);
    r.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, 0.25f, 0.0f);
    r.systemId = system;
    r.instanceHash = Hash128(uint64_t(instanceID), 7);
    return r;
}

// The hash starts at firstRenderer + 1, so the system whose run begins at renderer 0 still gets a
// nonzero first word; the system beginning at renderer 1 gets Hash128(2, 2).
EnlightenSystemInformation System(uint32_t firstRenderer, uint32_t renderers, int32_t atlas)
{
    EnlightenSystemInformation s;
    s.rendererIndex = firstRenderer;
    s.rendererSize = renderers;
    s.atlasIndex = atlas;
    s.inputSystemHash = Hash128(firstRenderer + 1, 2);
    return s;
}

// `systems` systems of one renderer each in one atlas, renderer IDs from `firstID`.
EnlightenSceneMapping MakeMapping(int systems, int32_t firstID)
{
    // Renderer i belongs to system i and system i owns the run of one renderer at i, so every
    // index points inside its array and the tests can work out shifted values by plain addition.
    EnlightenSceneMapping m;
    for (int i = 0; i < systems; ++i)
    {
        m.m_Renderers.push_back(Renderer(firstID + i, i));
        m.m_Systems.push_back(System(uint32_t(i), 1, 0));
    }
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = 64;
    atlas.firstSystemId = 0;
    // An atlas names its first system, so with no systems firstSystemId 0 would already lie past
    // the end.
    if (systems > 0)
        m.m_SystemAtlases.push_back(atlas);
    m.m_Probesets.push_back(Hash128(9, 9));
    // The arrays were filled directly, which leaves the lookup behind; FindRendererIndex needs
    // this call first.
    m.RebuildRendererLookup();
    return m;
}
} // namespace

TEST(EnlightenSceneMappingTest, EmptyMappingIsFiveZeroCounts)
{
    MappingHolder holder;
    ByteArray bytes = WriteToBytes(holder);
    // Each of the five arrays stores a four-byte count and then its elements, so empty arrays give
    // 5 * 4 = 20 zero bytes.
    EXPECT_EQ(ToVector(bytes), std::vector<uint8_t>(20, 0));
    MappingHolder read;
    // The target starts with renderers 10 and 11, so the read has to replace old content and drop
    // the old lookup, not merely leave an empty mapping empty.
    read.mapping = MakeMapping(2, 10);
    ReadFromBytes(bytes, read);
    EXPECT_TRUE(read.mapping.m_Renderers.empty());
    EXPECT_TRUE(read.mapping.m_Probesets.empty());
    EXPECT_EQ(read.mapping.FindRendererIndex(10), -1);
}

// Stored element sizes: one element of one array over the 20 bytes of five counts.
TEST(EnlightenSceneMappingTest, StoredElementSizes)
{
    struct Case
    {
        const char* name;
        std::function<void(EnlightenSceneMapping&)> add;
        size_t elementBytes;
    };
    const Case cases[] = {
        {"renderer", [](EnlightenSceneMapping& m) { m.m_Renderers.push_back(Renderer(1, 0)); }, 48},
        {"system", [](EnlightenSceneMapping& m) { m.m_Systems.push_back(System(0, 0, 0)); }, 52},
        {"probe set", [](EnlightenSceneMapping& m) { m.m_Probesets.push_back(Hash128(1, 2)); }, 16},
        {"atlas", [](EnlightenSceneMapping& m) { m.m_SystemAtlases.push_back(EnlightenSystemAtlasInformation()); }, 24},
        {"terrain", [](EnlightenSceneMapping& m) { m.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation()); },
         12},
    };
    for (const Case& c : cases)
    {
        MappingHolder holder;
        c.add(holder.mapping);
        // Only a write happens here, so a lone system naming an atlas that isn't there does no
        // harm: the index checks belong to the read. The system case, for example, expects 20 + 52
        // = 72 bytes. A field added to or dropped from an element's stored form shows up as a
        // different size.
        EXPECT_EQ(WriteToBytes(holder).size(), 20 + c.elementBytes) << c.name;
    }
}

TEST(EnlightenSceneMappingTest, BothReadersRoundTrip)
{
    MappingHolder holder;
    holder.mapping = MakeMapping(3, 40);
    EnlightenTerrainChunksInformation terrain;
    // Two by one chunks from system 1 cover systems 1 and 2, the last of the three. One chunk more
    // and the read would refuse the whole mapping.
    terrain.firstSystemId = 1;
    terrain.numChunksInX = 2;
    terrain.numChunksInY = 1;
    holder.mapping.m_TerrainChunks.push_back(terrain);
    ByteArray bytes = WriteToBytes(holder);
    TypeTree tree;
    BuildTypeTree(holder, tree);
    // The binary read relies on the exact field order, while the safe read matches the bytes
    // against the type tree. The same bytes must give the same mapping either way.
    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "safe read" : "binary read");
        MappingHolder read;
        if (safe)
            SafeReadFromBytes(tree, bytes, read);
        else
            ReadFromBytes(bytes, read);
        ASSERT_EQ(read.mapping.m_Renderers.size(), 3u);
        EXPECT_EQ(read.mapping.m_Renderers[2].renderer.GetInstanceID(), 42);
        EXPECT_EQ(read.mapping.m_Renderers[2].systemId, 2);
        EXPECT_EQ(read.mapping.m_Renderers[2].instanceHash, Hash128(42, 7));
        EXPECT_EQ(read.mapping.m_Renderers[1].dynamicLightmapSTInSystem, Vector4f(0.5f, 0.5f, 0.25f, 0.0f));
        ASSERT_EQ(read.mapping.m_Systems.size(), 3u);
        EXPECT_EQ(read.mapping.m_Systems[1].inputSystemHash, Hash128(2, 2));
        ASSERT_EQ(read.mapping.m_TerrainChunks.size(), 1u);
        EXPECT_EQ(read.mapping.m_TerrainChunks[0].numChunksInX, 2);
        EXPECT_EQ(read.mapping.m_Probesets.size(), 1u);
        // The lookup isn't one of the five stored arrays, so finding renderer 41 at index 1 shows
        // that the read rebuilt it.
        EXPECT_EQ(read.mapping.FindRendererIndex(41), 1);
    }
}

TEST(EnlightenSceneMappingTest, LookupKeepsTheFirstEntryOfARenderer)
{
    EnlightenSceneMapping m = MakeMapping(1, 0);
    m.m_Renderers.clear();
    // The IDs are out of order and 30 occurs twice, so the lookup can rely neither on sorted input
    // nor on unique renderers.
    m.m_Renderers.push_back(Renderer(30, 0));
    m.m_Renderers.push_back(Renderer(20, 0));
    m.m_Renderers.push_back(Renderer(30, 0));
    m.m_Renderers.push_back(Renderer(0, 0)); // a null reference
    m.RebuildRendererLookup();
    // Entries 0 and 2 both refer to renderer 30; the lower index has to win.
    EXPECT_EQ(m.FindRendererIndex(30), 0);
    EXPECT_EQ(m.FindRendererIndex(20), 1);
    // A null reference is looked up like any other ID and is found at its own place.
    EXPECT_EQ(m.FindRendererIndex(0), 3);
    // 25 falls between two IDs that are present, so a search that returned the nearest entry would
    // fail here.
    EXPECT_EQ(m.FindRendererIndex(25), -1);
}

TEST(EnlightenSceneMappingTest, AppendingThreeSystemsOntoFive)
{
    EnlightenSceneMapping m = MakeMapping(5, 100);
    // Makes one range for scene 1 out of everything held so far, so it has to come before the
    // append.
    m.ResetSceneRanges(1);
    ASSERT_EQ(m.m_SceneSystemRanges.size(), 1u);
    EXPECT_EQ(m.m_SceneSystemRanges[0].count, 5);
    EnlightenSceneMapping other = MakeMapping(3, 200);
    EnlightenTerrainChunksInformation terrain;
    terrain.firstSystemId = 1;
    other.m_TerrainChunks.push_back(terrain);
    m.AppendSceneMapping(2, other);

    ASSERT_EQ(m.m_SceneSystemRanges.size(), 2u);
    EXPECT_EQ(m.m_SceneSystemRanges[1].sceneHandle, 2);
    EXPECT_EQ(m.m_SceneSystemRanges[1].firstIndex, 5);
    EXPECT_EQ(m.m_SceneSystemRanges[1].count, 3);
    ASSERT_EQ(m.m_Systems.size(), 8u);
    // The appended entries are renumbered by what was there before: renderer indices and system
    // indices by 5, atlas indices by 1. The other mapping's system 0 began at renderer 0 and now
    // begins at 5.
    EXPECT_EQ(m.m_Systems[5].rendererIndex, 5u);
    EXPECT_EQ(m.m_Systems[7].rendererIndex, 7u);
    EXPECT_EQ(m.m_Systems[6].atlasIndex, 1);
    EXPECT_EQ(m.m_Renderers[6].systemId, 6);
    EXPECT_EQ(m.m_SystemAtlases[1].firstSystemId, 5);
    // The terrain named system 1 of its own scene, which is now 1 + 5 = 6.
    EXPECT_EQ(m.m_TerrainChunks[0].firstSystemId, 6);
    // Probe sets stay the scene's own.
    EXPECT_EQ(m.m_Probesets.size(), 1u);
    // Renderer 202 was entry 2 of the appended mapping and is now entry 2 + 5 = 7, so the append
    // must refresh the lookup too.
    EXPECT_EQ(m.FindRendererIndex(202), 7);
    // The result is the position in the range list, not the scene handle: handle 2 sits at
    // position 1.
    EXPECT_EQ(m.FindSceneRange(2), 1);
    EXPECT_EQ(m.FindSceneRange(3), -1);
    EXPECT_TRUE(m.IndicesAreValid());
}

TEST(EnlightenSceneMappingTest, RemapVisitsOnlyTheRenderers)
{
    MappingHolder holder;
    holder.mapping = MakeMapping(4, 60);
    // The same number as the first renderer's ID. A remap that took plain integers for references
    // would turn it into 1060.
    holder.mapping.m_Systems[0].atlasOffsetX = 60;
    std::vector<int32_t> seen;
    struct Functor : GenerateIDFunctor
    {
        std::vector<int32_t>* seen;
        int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override
        {
            seen->push_back(id);
            // A fixed offset makes a replaced ID easy to recognise.
            return id + 1000;
        }
    } functor;
    functor.seen = &seen;
    InstanceIDRemapTransfer transfer(&functor, true);
    transfer.TransferRoot(holder, "LightmapSettings");
    // One visit for each renderer, in array order; systems, atlases and probe sets contribute
    // none.
    EXPECT_EQ(seen, (std::vector<int32_t>{60, 61, 62, 63}));
    EXPECT_EQ(holder.mapping.m_Renderers[3].renderer.GetInstanceID(), 1063);
    EXPECT_EQ(holder.mapping.m_Systems[0].atlasOffsetX, 60);
}

// Stored indices that point outside their arrays: the read reports it and keeps nothing, since every
// consumer indexes with them unchecked.
TEST(EnlightenSceneMappingTest, ReadRefusesIndicesOutsideTheArrays)
{
    struct Case
    {
        const char* name;
        std::function<void(EnlightenSceneMapping&)> corrupt;
    };
    // Each case makes one change to a valid mapping of three systems, three renderers and one
    // atlas, mostly by the smallest step over the edge: index 3 of 3, or a run of two starting at
    // the last renderer. The wrapping case has 0xFFFFFFFF + 1, which is 0 in 32 bits and would
    // pass a check that adds without widening.
    const Case cases[] = {
        {"renderer system", [](EnlightenSceneMapping& m) { m.m_Renderers[1].systemId = 3; }},
        {"negative renderer system", [](EnlightenSceneMapping& m) { m.m_Renderers[0].systemId = -1; }},
        {"system renderers", [](EnlightenSceneMapping& m) { m.m_Systems[2].rendererSize = 2; }},
        {"wrapping renderer run", [](EnlightenSceneMapping& m) { m.m_Systems[0].rendererIndex = 0xFFFFFFFFu; }},
        {"system atlas", [](EnlightenSceneMapping& m) { m.m_Systems[0].atlasIndex = 1; }},
        {"atlas first system", [](EnlightenSceneMapping& m) { m.m_SystemAtlases[0].firstSystemId = 3; }},
        {"terrain chunks",
         [](EnlightenSceneMapping& m)
         {
             EnlightenTerrainChunksInformation t;
             // Two by two chunks from system 1 need systems 1 to 4, but the last one is 2. The
             // first index alone is valid, so the check has to use the product.
             t.firstSystemId = 1;
             t.numChunksInX = 2;
             t.numChunksInY = 2;
             m.m_TerrainChunks.push_back(t);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MappingHolder holder;
        holder.mapping = MakeMapping(3, 10);
        c.corrupt(holder.mapping);
        ByteArray bytes = WriteToBytes(holder);
        TypeTree tree;
        BuildTypeTree(holder, tree);
        for (bool safe : {false, true})
        {
            // Made anew for each read, so the count below belongs to one reader: one message for a
            // refused mapping, not one for each bad index.
            LogCapture log;
            MappingHolder read;
            if (safe)
                SafeReadFromBytes(tree, bytes, read);
            else
                ReadFromBytes(bytes, read);
            // The whole mapping is dropped, intact entries included, because the arrays index each
            // other and a partial one would still be inconsistent.
            EXPECT_TRUE(read.mapping.m_Renderers.empty());
            EXPECT_TRUE(read.mapping.m_Systems.empty());
            EXPECT_EQ(read.mapping.FindRendererIndex(10), -1);
            EXPECT_EQ(log.Messages().size(), 1u);
        }
    }
}

// Two scenes of 2 and 3 systems, one atlas and one terrain of two chunk systems each.
static EnlightenSceneMapping TwoScenes()
{
    EnlightenSceneMapping m = MakeMapping(2, 10);
    EnlightenTerrainChunksInformation terrain;
    terrain.firstSystemId = 0;
    terrain.numChunksInX = 2;
    terrain.numChunksInY = 1;
    m.m_TerrainChunks.push_back(terrain);
    // Has to run before the append, so that the first range covers just scene 1's two systems.
    m.ResetSceneRanges(1);
    EnlightenSceneMapping other = MakeMapping(3, 20);
    // Systems 1 and 2 of the second scene; after the append the terrain starts at 1 + 2 = 3.
    terrain.firstSystemId = 1;
    other.m_TerrainChunks.push_back(terrain);
    m.AppendSceneMapping(2, other);
    return m;
}

TEST(EnlightenSceneMappingTest, RemovingTheFirstSceneMovesTheLaterOneDown)
{
    EnlightenSceneMapping m = TwoScenes();
    // The argument is a position in the range list, not a scene handle.
    const LightmapIndexShift shift = m.RemoveSceneRange(0);
    // The shift counts atlases, not systems: scene 1 held two systems but one atlas, so indices
    // from 1 upward move down by 1.
    EXPECT_EQ(shift.threshold, 1);
    EXPECT_EQ(shift.delta, -1);
    ASSERT_EQ(m.m_SceneSystemRanges.size(), 1u);
    EXPECT_EQ(m.m_SceneSystemRanges[0].sceneHandle, 2);
    EXPECT_EQ(m.m_SceneSystemRanges[0].firstIndex, 0);
    EXPECT_EQ(m.m_SceneSystemRanges[0].count, 3);
    ASSERT_EQ(m.m_Systems.size(), 3u);
    ASSERT_EQ(m.m_Renderers.size(), 3u);
    ASSERT_EQ(m.m_SystemAtlases.size(), 1u);
    // The append had moved these entries up by two renderers, two systems and one atlas; the
    // removal must take exactly that off again, which leaves scene 2 numbered as if it had been
    // loaded alone.
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m.m_Systems[i].rendererIndex, i);
        EXPECT_EQ(m.m_Systems[i].atlasIndex, 0);
        EXPECT_EQ(m.m_Renderers[i].systemId, int32_t(i));
    }
    EXPECT_EQ(m.m_SystemAtlases[0].firstSystemId, 0);
    ASSERT_EQ(m.m_TerrainChunks.size(), 1u);
    // 3 in the merged mapping, less the two removed systems.
    EXPECT_EQ(m.m_TerrainChunks[0].firstSystemId, 1);
    EXPECT_EQ(m.FindRendererIndex(10), -1);
    EXPECT_EQ(m.FindRendererIndex(21), 1);
    // Probe sets belong to no range.
    EXPECT_EQ(m.m_Probesets.size(), 1u);
    EXPECT_TRUE(m.IndicesAreValid());
}

TEST(EnlightenSceneMappingTest, RemovingTheLastSceneMovesNothing)
{
    EnlightenSceneMapping m = TwoScenes();
    const LightmapIndexShift shift = m.RemoveSceneRange(1);
    // Nothing lies behind the last range, so no index held elsewhere needs changing and the
    // default shift, with threshold -1, comes back.
    EXPECT_FALSE(shift.MovesAnything());
    EXPECT_EQ(shift.threshold, -1);
    ASSERT_EQ(m.m_Systems.size(), 2u);
    ASSERT_EQ(m.m_Renderers.size(), 2u);
    ASSERT_EQ(m.m_SystemAtlases.size(), 1u);
    ASSERT_EQ(m.m_TerrainChunks.size(), 1u);
    EXPECT_EQ(m.m_TerrainChunks[0].firstSystemId, 0);
    EXPECT_EQ(m.FindRendererIndex(11), 1);
    EXPECT_EQ(m.FindRendererIndex(20), -1);
    EXPECT_TRUE(m.IndicesAreValid());
    // A range that does not exist, or one with no systems, removes nothing.
    EXPECT_FALSE(m.RemoveSceneRange(3).MovesAnything());
    // One range is left after the removal above, so a position past the end and a negative one
    // both have to be turned away.
    EXPECT_FALSE(m.RemoveSceneRange(-1).MovesAnything());
    EXPECT_EQ(m.m_Systems.size(), 2u);
}

// Ranges written by hand may claim more than is there: the removal stays inside the arrays.
TEST(EnlightenSceneMappingTest, RemovingAnOversizedRangeStaysInsideTheArrays)
{
    EnlightenSceneMapping m = MakeMapping(2, 10);
    SceneRange range;
    range.sceneHandle = 1;
    // Claims systems 1 to 40 where only 0 and 1 exist. Clamped to the array, the removal takes
    // system 1 and its renderer and leaves one of each.
    range.firstIndex = 1;
    range.count = 40;
    m.m_SceneSystemRanges.push_back(range);
    // A second range makes the removed one not the last, so the removal also has a later range to
    // deal with.
    range.firstIndex = 0;
    m.m_SceneSystemRanges.push_back(range);
    m.RemoveSceneRange(0);
    EXPECT_EQ(m.m_Systems.size(), 1u);
    EXPECT_EQ(m.m_Renderers.size(), 1u);
    EXPECT_TRUE(m.m_SystemAtlases.empty());
}
