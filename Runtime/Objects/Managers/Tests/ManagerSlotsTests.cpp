// The manager slot list against the manager table's published layout: slot, class name and scope of
// every slot, in slot order, with no class or slot name given twice.
#include <gtest/gtest.h>

#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/NumberedListChecks.h"

namespace
{
TEST(ManagerSlotsTest, NoSlotClassOrNameIsListedTwice)
{
    EXPECT_EQ(FindRepeatedListNumber(kManagerSlotTable, &ManagerSlotEntry::slot), -1);
    EXPECT_EQ(FindRepeatedListName(kManagerSlotTable, &ManagerSlotEntry::name), -1);
    EXPECT_EQ(FindRepeatedListName(kManagerSlotTable, &ManagerSlotEntry::className), -1);
}

// The manager table's layout as the object model documents it: 28 slots, 0 to 23 project-wide,
// 24 to 27 the active scene's.
TEST(ManagerSlotsTest, SlotsClassNamesAndScopesAreThoseOfTheManagerTableLayout)
{
    struct Row
    {
        int32_t slot;
        const char* className;
        bool global;
    };
    const Row kLayout[] = {
        {0, "PlayerSettings", true},
        {1, "InputManager", true},
        {2, "TagManager", true},
        {3, "AudioManager", true},
        {4, "ScriptMapper", true},
        {5, "MonoManager", true},
        {6, "GraphicsSettings", true},
        {7, "TimeManager", true},
        {8, "DelayedCallManager", true},
        {9, "PhysicsManager", true},
        {10, "BuildSettings", true},
        {11, "QualitySettings", true},
        {12, "ResourceManager", true},
        {13, "NetworkManager", true},
        {14, "MasterServerInterface", true},
        {15, "NavMeshProjectSettings", true},
        {16, "Physics2DSettings", true},
        {17, "ClusterInputManager", true},
        {18, "RuntimeInitializeOnLoadManager", true},
        {19, "CloudWebServicesManager", true},
        {20, "OrvixAnalyticsManager", true},
        {21, "OrvixConnectSettings", true},
        {22, "CrashReportManager", true},
        {23, "PerformanceReportingManager", true},
        {24, "OcclusionCullingSettings", false},
        {25, "RenderSettings", false},
        {26, "LightmapSettings", false},
        {27, "NavMeshSettings", false},
    };
    ASSERT_EQ(kManagerSlotCount, int32_t(sizeof(kLayout) / sizeof(kLayout[0])));
    EXPECT_EQ(kGlobalManagerSlotCount, 24);
    EXPECT_EQ(kFirstLevelManagerSlot, 24);
    for (const Row& row : kLayout)
    {
        const ManagerSlotEntry& entry = kManagerSlotTable[row.slot];
        EXPECT_EQ(entry.slot, row.slot);
        EXPECT_STREQ(entry.className, row.className) << row.slot;
        EXPECT_STREQ(GetManagerSlotClassName(row.slot), row.className) << row.slot;
        EXPECT_EQ(entry.scope == ManagerSlotScope::Global, row.global) << row.slot;
    }
    // Slots other code names, for a few whose constant and class name differ.
    EXPECT_EQ(kAnalyticsManagerSlot, 20);
    EXPECT_EQ(kConnectSettingsSlot, 21);
    EXPECT_EQ(kNavMeshSettingsSlot, 27);
}
} // namespace
