#pragma once
// Benchmarks that time the player's frames put a wrapper of their own in every filled player-loop
// slot and give the slots back before the engine shuts down (their owners then empty them).
#include <array>
#include <cstddef>

#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"

struct WrappedPlayerLoop
{
    PlayerLoopFunction original[kPlayerLoopStepSlotCount] = {};
    // The filled slots called first and last in a frame.
    int firstSlot = -1, lastSlot = -1;
    bool wrapped = false;

    template <size_t N> void Wrap(const std::array<PlayerLoopFunction, N>& wrappers)
    {
        if (wrapped)
            return;
        wrapped = true;
        PlayerLoopCallbacks& table = GetPlayerLoopCallbacks();
        for (uint8_t slot : kPlayerLoopCallingOrder)
        {
            if (table.steps[slot] == nullptr)
                continue;
            if (firstSlot < 0)
                firstSlot = slot;
            lastSlot = slot;
            original[slot] = table.steps[slot];
            table.steps[slot] = wrappers[slot];
        }
    }

    // A slot its owner refilled meanwhile keeps the owner's step.
    template <size_t N> void Restore(const std::array<PlayerLoopFunction, N>& wrappers)
    {
        if (!wrapped)
            return;
        wrapped = false;
        PlayerLoopCallbacks& table = GetPlayerLoopCallbacks();
        for (int slot = 0; slot < kPlayerLoopStepSlotCount; ++slot)
            if (original[slot] != nullptr && table.steps[slot] == wrappers[slot])
                table.steps[slot] = original[slot];
    }
};
