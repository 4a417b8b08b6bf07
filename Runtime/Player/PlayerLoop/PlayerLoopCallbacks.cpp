// The step table, its installer and the checks that keep PlayerLoopSteps.def and the hook layout
// consistent.
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"

#include <cstddef>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Types/NumberedListChecks.h"

namespace
{
// Rows in calling order: positions count up from 1 through the called phases in their order, and
// the uncalled rows (position 0) come last.
constexpr bool ArePlayerLoopRowsInCallingOrder()
{
    int32_t expected = 1;
    PlayerLoopPhase phase = PlayerLoopPhase::BeforeFixed;
    for (const PlayerLoopStepEntry& entry : kPlayerLoopStepTable)
    {
        // Phases compare by enumerator order: a row may stay in the phase of the row before it or
        // move on, but not go back.
        if (entry.phase < phase)
            return false;
        phase = entry.phase;
        // Uncalled rows must carry 0 and do not advance the counter. Positions 1, 2, 3, 0, 0 pass
        // when the last two rows are uncalled, while 1, 3 fails at the second row because 2 was
        // expected.
        if (entry.position != (phase == PlayerLoopPhase::Uncalled ? 0 : expected++))
            return false;
    }
    return true;
}

// MakePlayerLoopStepNames uses the slot as an array index with no check of its own, so it relies
// on this range.
constexpr bool ArePlayerLoopSlotsInRange()
{
    for (const PlayerLoopStepEntry& entry : kPlayerLoopStepTable)
    {
        if (entry.slot < 0 || entry.slot >= kPlayerLoopStepSlotCount)
            return false;
    }
    return true;
}

static_assert(ArePlayerLoopSlotsInRange() &&
                  FindRepeatedListNumber(kPlayerLoopStepTable, &PlayerLoopStepEntry::slot) < 0,
              "PlayerLoopSteps.def: a slot given twice or outside the table (so another slot has no row)");
static_assert(FindRepeatedListName(kPlayerLoopStepTable, &PlayerLoopStepEntry::name) < 0,
              "PlayerLoopSteps.def: a step name given twice");
static_assert(ArePlayerLoopRowsInCallingOrder(), "PlayerLoopSteps.def: positions out of calling order");
// 256 slots are numbered 0 to 255, and 255 is the largest number a byte holds.
static_assert(kPlayerLoopStepSlotCount <= 256, "the calling order stores slots in bytes");

// The hooks follow the step slots in the numbering their callers use.
constexpr size_t HookOffset(int32_t entry)
{
    // Counts one function pointer per entry: where pointers take 8 bytes, entry 117 lies at byte
    // 936.
    return size_t(entry) * sizeof(PlayerLoopFunction);
}
// Together these pin the hooks to their numbers, so inserting or reordering a member of
// PlayerLoopCallbacks stops the build instead of silently shifting the hooks behind it.
static_assert(offsetof(PlayerLoopCallbacks, updateCameraSpaceCanvases) == HookOffset(117));
static_assert(offsetof(PlayerLoopCallbacks, willRenderCanvases) == HookOffset(118));
static_assert(offsetof(PlayerLoopCallbacks, addCanvasesToSecondRenderList) == HookOffset(119));
static_assert(offsetof(PlayerLoopCallbacks, addCanvasesToFirstRenderList) == HookOffset(120));
static_assert(offsetof(PlayerLoopCallbacks, renderOverlayCanvases) == HookOffset(121));
static_assert(offsetof(PlayerLoopCallbacks, drawImmediateGUI) == HookOffset(122));
static_assert(offsetof(PlayerLoopCallbacks, beforeRender123) == HookOffset(123));
static_assert(offsetof(PlayerLoopCallbacks, endOfFrame) == HookOffset(124));
static_assert(offsetof(PlayerLoopCallbacks, beforeRender125) == HookOffset(125));
static_assert(offsetof(PlayerLoopCallbacks, beforeRender126) == HookOffset(126));
static_assert(offsetof(PlayerLoopCallbacks, beforeRender127) == HookOffset(127));
static_assert(offsetof(PlayerLoopCallbacks, releaseUnusedTextMeshes) == HookOffset(128));
// Also catches a member added after the last hook, which the offset checks alone would let
// through.
static_assert(sizeof(PlayerLoopCallbacks) == HookOffset(kPlayerLoopEntryCount));

constexpr std::array<const char*, kPlayerLoopStepSlotCount> MakePlayerLoopStepNames()
{
    // Starts as all null, so a slot without a row would have a null name.
    std::array<const char*, kPlayerLoopStepSlotCount> names{};
    for (const PlayerLoopStepEntry& entry : kPlayerLoopStepTable)
        names[size_t(entry.slot)] = entry.name;
    return names;
}
constexpr std::array<const char*, kPlayerLoopStepSlotCount> kPlayerLoopStepNames = MakePlayerLoopStepNames();

// Has static storage and plain pointers, so it is all null before any constructor runs and can
// take steps even during static initialisation.
PlayerLoopCallbacks s_PlayerLoopCallbacks;
} // namespace

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return s_PlayerLoopCallbacks;
}

void ResetPlayerLoopCallbacks()
{
    // Clears the table in place; references handed out by GetPlayerLoopCallbacks stay valid.
    s_PlayerLoopCallbacks = PlayerLoopCallbacks();
}

// Replaces whatever the slot holds without a message; the caller can keep the returned step to
// chain to it or restore it. Null is ambiguous, since both an empty slot and a slot out of range
// give it.
PlayerLoopFunction SetPlayerLoopStep(PlayerLoopStepSlot slot, PlayerLoopFunction step)
{
    if (slot < 0 || slot >= kPlayerLoopStepSlotCount)
    {
        AssertString("Player loop step slot out of range");
        return nullptr;
    }
    PlayerLoopFunction& entry = s_PlayerLoopCallbacks.steps[slot];
    const PlayerLoopFunction previous = entry;
    entry = step;
    return previous;
}

PlayerLoopFunction GetPlayerLoopStep(PlayerLoopStepSlot slot)
{
    return slot >= 0 && slot < kPlayerLoopStepSlotCount ? s_PlayerLoopCallbacks.steps[slot] : nullptr;
}

// Takes a plain number and answers null outside the step slots, hook numbers included, so check
// the result before formatting it as text.
const char* GetPlayerLoopStepName(int32_t slot)
{
    return slot >= 0 && slot < kPlayerLoopStepSlotCount ? kPlayerLoopStepNames[size_t(slot)] : nullptr;
}
