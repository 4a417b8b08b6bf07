// The terrain module's registrations: one property ID per name across the groups, the message,
// the quad-tree node renderer pool and the terrain records with their clean-up.
#include <gtest/gtest.h>

#include <cstring>

#include "Modules/Terrain/TerrainRegistrations.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/FixedSizeBlockPool.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

TEST(TerrainRegistrationsTest, GroupsHoldTheirNames)
{
    // The counts are written out by hand, so a name added to or lost from a list shows up here.
    const int counts[kTerrainPropertyGroupCount] = {9, 26, 3, 8, 2};
    for (int g = 0; g < kTerrainPropertyGroupCount; ++g)
        EXPECT_EQ(GetTerrainPropertyCount(g), counts[g]) << g;
    EXPECT_STREQ(GetTerrainPropertyName(kTerrainSplatProperties, 0), "_Control");
    EXPECT_STREQ(GetTerrainPropertyName(kTerrainTreeProperties, 7), "_TreeBillboardDistances");
    // The wind group has three names, so index 3 is the first one past its end; group
    // kTerrainPropertyGroupCount is likewise the first invalid group.
    EXPECT_EQ(GetTerrainPropertyName(kTerrainWindProperties, 3), nullptr);
    EXPECT_EQ(GetTerrainPropertyID(kTerrainPropertyGroupCount, 0), -1);
}

TEST(TerrainRegistrationsTest, EveryNameHasTheEnginesOneID)
{
    // Keeps a name registry alive for this test; without one the IDs would be -1.
    PropertyNameRegistryTestScope names;
    const int32_t mainTex = GetPropertyNameID("_MainTex");
    // Were this -1, the comparisons below could hold between names that were never registered.
    ASSERT_NE(mainTex, -1);
    // "_MainTex" in the grass (twice), splat and texture groups; "_WindQuality" in wind and trees.
    EXPECT_EQ(GetTerrainPropertyID(kTerrainGrassProperties, 0), mainTex);
    EXPECT_EQ(GetTerrainPropertyID(kTerrainGrassProperties, 2), mainTex);
    // Index 25 is the last of the 26 splat names.
    EXPECT_EQ(GetTerrainPropertyID(kTerrainSplatProperties, 25), mainTex);
    EXPECT_EQ(GetTerrainPropertyID(kTerrainTextureProperties, 0), mainTex);
    EXPECT_EQ(GetTerrainPropertyID(kTerrainWindProperties, 1), GetTerrainPropertyID(kTerrainTreeProperties, 0));
    // Walks all 48 names, so a wrong group start in the flat ID array would show as a mismatched
    // ID.
    for (int g = 0; g < kTerrainPropertyGroupCount; ++g)
        for (int i = 0; i < GetTerrainPropertyCount(g); ++i)
            EXPECT_EQ(GetTerrainPropertyID(g, i), GetPropertyNameID(GetTerrainPropertyName(g, i)));
}

TEST(TerrainRegistrationsTest, TerrainChangedMessageCarriesTheFlags)
{
    EXPECT_STREQ(kTerrainChangedMessage.messageName, "OnTerrainChanged");
    EXPECT_EQ(kTerrainChangedMessage.options, 1);
    EXPECT_EQ(kTerrainChangedMessage.parameterType, &PseudoTypes::Int);
    EXPECT_STREQ(kTerrainChangedMessage.scriptParameterName, "TerrainChangedFlags");
}

TEST(TerrainRegistrationsTest, PoolAndRecordsLiveFromStartUpToShutdown)
{
    // Before start-up both getters answer null, so this test relies on no other having left the
    // pool or records behind.
    EXPECT_EQ(GetQuadTreeNodeRendererPool(), nullptr);
    EXPECT_EQ(GetTerrainRecord(0), nullptr);
    InitQuadTreeNodeRendererPool();
    InitTerrainSlots();
    ASSERT_NE(GetQuadTreeNodeRendererPool(), nullptr);
    EXPECT_STREQ(GetQuadTreeNodeRendererPool()->GetName(), "QuadTreeNodeRenderer");
    for (int i = 0; i < kTerrainRecordCount; ++i)
    {
        // Asserted and not just expected, because the next lines dereference the record.
        ASSERT_NE(GetTerrainRecord(i), nullptr);
        EXPECT_EQ(GetTerrainRecord(i)->value, 0);
        EXPECT_EQ(GetTerrainRecord(i)->buffer, nullptr);
    }
    EXPECT_EQ(GetTerrainRecord(kTerrainRecordCount), nullptr);
    // A record's buffer goes with it (the sanitizer build reports a leak otherwise).
    GetTerrainRecord(3)->buffer = AllocateMemory(64, 16, kMemTerrain, 0, "", __LINE__);
    // The address is remembered because a record made anew would also hold zeros; only the same
    // pointer proves that it was kept.
    TerrainRecord* kept = GetTerrainRecord(0);
    InitTerrainSlots();
    EXPECT_EQ(GetTerrainRecord(0), kept) << "a second start keeps them";
    // The clean-ups are called in the order of a real shutdown: records, then pool.
    CleanupTerrainSlots();
    CleanupQuadTreeNodeRendererPool();
    EXPECT_EQ(GetQuadTreeNodeRendererPool(), nullptr);
    EXPECT_EQ(GetTerrainRecord(3), nullptr);
}
