#pragma once
// The frame's step slots, generated from PlayerLoopSteps.def: a constant per slot, the calling order
// by position, the fixed-time range of positions and a name per slot for diagnostics.
#include <array>
#include <cstddef>
#include <cstdint>

enum PlayerLoopStepSlot : int32_t
{
#define PLAYER_LOOP_STEP(position, slot, Name, Phase) kPlayerLoopStep##Name = slot,
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.def"
#undef PLAYER_LOOP_STEP
};

enum class PlayerLoopPhase : uint8_t
{
    BeforeFixed,
    Fixed,
    AfterFixed,
    Uncalled,
};

struct PlayerLoopStepEntry
{
    int32_t position;
    int32_t slot;
    const char* name;
    PlayerLoopPhase phase;
};

// The list's rows as written: in calling order, the uncalled slots last.
inline constexpr PlayerLoopStepEntry kPlayerLoopStepTable[] = {
#define PLAYER_LOOP_STEP(position, slot, Name, Phase) {position, slot, "PlayerLoop" #Name, PlayerLoopPhase::Phase},
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.def"
#undef PLAYER_LOOP_STEP
};

// One row per slot, so the slots are 0 to the count less one (checked where the table is defined).
constexpr int32_t kPlayerLoopStepSlotCount = int32_t(sizeof(kPlayerLoopStepTable) / sizeof(kPlayerLoopStepTable[0]));

constexpr int32_t CountPlayerLoopPositions(PlayerLoopPhase phase)
{
    int32_t count = 0;
    for (const PlayerLoopStepEntry& entry : kPlayerLoopStepTable)
        count += entry.phase == phase ? 1 : 0;
    return count;
}

// Positions 1 to kPlayerLoopCalledStepCount; the fixed-time loop repeats its run of positions.
constexpr int32_t kPlayerLoopCalledStepCount =
    kPlayerLoopStepSlotCount - CountPlayerLoopPositions(PlayerLoopPhase::Uncalled);
constexpr int32_t kPlayerLoopFirstFixedPosition = CountPlayerLoopPositions(PlayerLoopPhase::BeforeFixed) + 1;
constexpr int32_t kPlayerLoopLastFixedPosition =
    kPlayerLoopFirstFixedPosition + CountPlayerLoopPositions(PlayerLoopPhase::Fixed) - 1;

constexpr std::array<uint8_t, kPlayerLoopCalledStepCount> MakePlayerLoopCallingOrder()
{
    std::array<uint8_t, kPlayerLoopCalledStepCount> order{};
    for (const PlayerLoopStepEntry& entry : kPlayerLoopStepTable)
    {
        if (entry.position > 0 && entry.position <= kPlayerLoopCalledStepCount)
            order[size_t(entry.position - 1)] = uint8_t(entry.slot);
    }
    return order;
}

// Position (0-based: position 1 is entry 0) to slot.
inline constexpr std::array<uint8_t, kPlayerLoopCalledStepCount> kPlayerLoopCallingOrder = MakePlayerLoopCallingOrder();

// "PlayerLoop" and the list's name of the slot ("PlayerLoopTimeUpdate"); null outside the table.
const char* GetPlayerLoopStepName(int32_t slot);
