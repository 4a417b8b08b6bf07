// The generated step list: one row per slot, unique names, and positions, slots and names that agree
// with the frame table of the engine's player-loop documentation.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Objects/Types/NumberedListChecks.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

namespace
{
// A set drops repeats, so the sizes count distinct values. 117 distinct slots with 0 as the
// smallest and 116 as the largest leave no gap between them.
TEST(PlayerLoopStepsTest, EverySlotHasOneRowAndEveryNameIsUnique)
{
    EXPECT_EQ(FindRepeatedListNumber(kPlayerLoopStepTable, &PlayerLoopStepEntry::slot), -1);
    EXPECT_EQ(FindRepeatedListName(kPlayerLoopStepTable, &PlayerLoopStepEntry::name), -1);
    std::set<int32_t> slots;
    std::set<int32_t> positions;
    for (const PlayerLoopStepEntry& entry : kPlayerLoopStepTable)
    {
        slots.insert(entry.slot);
        // The rows of uncalled slots stay out, because the check is on the run of positions that
        // the loop walks.
        if (entry.phase != PlayerLoopPhase::Uncalled)
            positions.insert(entry.position);
    }
    EXPECT_EQ(slots.size(), size_t(kPlayerLoopStepSlotCount));
    EXPECT_EQ(*slots.begin(), 0);
    EXPECT_EQ(*slots.rbegin(), kPlayerLoopStepSlotCount - 1);
    // Distinct positions from 1 up to the count mean that MakePlayerLoopCallingOrder writes each
    // entry once. A repeated position would overwrite one entry and leave another at zero, which
    // reads as slot 0.
    EXPECT_EQ(positions.size(), size_t(kPlayerLoopCalledStepCount));
    EXPECT_EQ(*positions.begin(), 1);
    EXPECT_EQ(*positions.rbegin(), kPlayerLoopCalledStepCount);
}

// The frame table: step slots 0 to 115 plus the unused 116, positions 1 to 114 with the fixed-time
// loop at 39 to 52, and the uncalled slots 7, 102 and 116.
TEST(PlayerLoopStepsTest, TheSizesAndTheFixedRangeAreThoseOfTheFrameTable)
{
    // The sizes come from counting rows by phase: 117 rows less 3 uncalled give 114. The 38 rows
    // before the fixed loop put its first position at 39, and its 14 rows put the last at 39 + 14
    // - 1 = 52.
    EXPECT_EQ(kPlayerLoopStepSlotCount, 117);
    EXPECT_EQ(kPlayerLoopCalledStepCount, 114);
    EXPECT_EQ(kPlayerLoopFirstFixedPosition, 39);
    EXPECT_EQ(kPlayerLoopLastFixedPosition, 52);
    std::set<int32_t> uncalled;
    for (const PlayerLoopStepEntry& entry : kPlayerLoopStepTable)
    {
        if (entry.phase == PlayerLoopPhase::Uncalled)
            uncalled.insert(entry.slot);
    }
    EXPECT_EQ(uncalled, (std::set<int32_t>{7, 102, 116}));
}

// Rows of the frame table (position, slot, step), chosen where position and slot differ, at the
// edges of the fixed-time loop and for the slots modules and the platform layer fill.
TEST(PlayerLoopStepsTest, CallingOrderSlotsAndNamesMatchTheFrameTable)
{
    struct Row
    {
        int32_t position;
        int32_t slot;
        // Null where the row checks only the slot and leaves the name open.
        const char* name;
    };
    const Row kRows[] = {
        {1, 0, "PlayerLoopTimeUpdate"},
        {7, 13, "PlayerLoopRunMainThreadJobs"},
        {15, 23, "PlayerLoopReleaseUnusedTemporaries"},
        {18, 29, "PlayerLoopDelayedCallsEarly"},
        {19, 31, nullptr},
        {23, 3, nullptr},
        {38, 38, nullptr},
        {39, 39, nullptr},
        {40, 52, nullptr},
        {43, 42, "PlayerLoopFixedUpdateScripts"},
        {50, 49, "PlayerLoopDelayedCallsFixed"},
        {51, 50, "PlayerLoopExecuteSynchronizationContext"},
        {52, 51, nullptr},
        {53, 53, nullptr},
        {56, 56, nullptr},
        {58, 57, "PlayerLoopSendMouseEvents"},
        {62, 62, "PlayerLoopUpdateScripts"},
        {76, 76, "PlayerLoopBeforeRenderHooks"},
        {79, 114, nullptr},
        {81, 78, "PlayerLoopCanvasUpdateHooks"},
        {93, 80, nullptr},
        {96, 95, "PlayerLoopCanvasRenderHooks"},
        {98, 96, "PlayerLoopRender"},
        {102, 100, "PlayerLoopPresent"},
        {104, 113, "PlayerLoopAfterPresentHook"},
        {105, 103, "PlayerLoopApplyScreenChanges"},
        {113, 111, nullptr},
        {114, 112, "PlayerLoopResetFrameStatsLate"},
    };
    for (const Row& row : kRows)
    {
        // Adds the position to a failure message, since the rows share the same expectations.
        SCOPED_TRACE(row.position);
        // Positions start at 1 and entries at 0: the row for position 7 reads entry 6 and expects
        // slot 13.
        EXPECT_EQ(kPlayerLoopCallingOrder[size_t(row.position - 1)], row.slot);
        if (row.name != nullptr)
        {
            // Compares the characters; EXPECT_EQ would compare the two pointers.
            EXPECT_STREQ(GetPlayerLoopStepName(row.slot), row.name);
        }
    }
    // The slots other code fills by name.
    EXPECT_EQ(kPlayerLoopStepPlatformUpdate, 31);
    EXPECT_EQ(kPlayerLoopStepImmediateModeGUIUpdate, 56);
    EXPECT_EQ(kPlayerLoopStepGameCenterUpdate, 111);
    // Slot 102 has a constant although the loop never calls it by position, so a step can still be
    // stored there.
    EXPECT_EQ(kPlayerLoopStepAfterPresentCallback, 102);
}

// Asks just outside both ends, -1 and 117, and then for the last slot, 116, so a bound that is one
// too tight fails as well.
TEST(PlayerLoopStepsTest, NamesOutsideTheTableAreNull)
{
    EXPECT_EQ(GetPlayerLoopStepName(-1), nullptr);
    EXPECT_EQ(GetPlayerLoopStepName(kPlayerLoopStepSlotCount), nullptr);
    EXPECT_STREQ(GetPlayerLoopStepName(kPlayerLoopStepSlotCount - 1), "PlayerLoopUnused116");
}

// The callback table is shared by the whole process. It is blanked before each case so that the
// first set finds an empty slot, and afterwards so that no test step stays behind.
class PlayerLoopStepInstallTest : public ::testing::Test
{
protected:
    void SetUp() override { GetPlayerLoopCallbacks() = PlayerLoopCallbacks(); }
    void TearDown() override { GetPlayerLoopCallbacks() = PlayerLoopCallbacks(); }
};

// The tests compare only the addresses of these two and never run them.
void FirstStep() {}
void SecondStep() {}

TEST_F(PlayerLoopStepInstallTest, SettingAStepStoresItInItsSlotAndHandsBackThePreviousOne)
{
    EXPECT_EQ(SetPlayerLoopStep(kPlayerLoopStepGameCenterUpdate, &FirstStep), nullptr);
    // Reads the array directly by number, so a setter and getter that shared the same wrong index
    // would not pass.
    EXPECT_EQ(GetPlayerLoopCallbacks().steps[111], &FirstStep);
    EXPECT_EQ(SetPlayerLoopStep(kPlayerLoopStepGameCenterUpdate, &SecondStep), &FirstStep);
    EXPECT_EQ(GetPlayerLoopStep(kPlayerLoopStepGameCenterUpdate), &SecondStep);
    // Setting null empties the slot and still hands back the step that was there.
    EXPECT_EQ(SetPlayerLoopStep(kPlayerLoopStepGameCenterUpdate, nullptr), &SecondStep);
    EXPECT_EQ(GetPlayerLoopStep(kPlayerLoopStepGameCenterUpdate), nullptr);
}

TEST_F(PlayerLoopStepInstallTest, ASlotOutsideTheStepsIsReportedAndLeavesTheHooksAlone)
{
    LogRecorder log;
    // The first hook follows the last step slot; a stray slot must not reach it.
    const PlayerLoopStepSlot pastTheSteps = PlayerLoopStepSlot(kPlayerLoopStepSlotCount);
    // The enum has a fixed underlying type, so 117 and -1 are valid values of it and the casts are
    // well defined.
    EXPECT_EQ(SetPlayerLoopStep(pastTheSteps, &FirstStep), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().updateCameraSpaceCanvases, nullptr);
    EXPECT_EQ(GetPlayerLoopStep(pastTheSteps), nullptr);
    EXPECT_EQ(SetPlayerLoopStep(PlayerLoopStepSlot(-1), &FirstStep), nullptr);
    // Three calls above use a slot out of range but two entries are expected, which fits the two
    // sets reporting and the read staying silent. The assert stops the case before the entry below
    // is indexed.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "Assertion failed: Player loop step slot out of range");
}
} // namespace
