#pragma once
// A small compiled controller built by hand in an arena, for the controller tests:
// parameters "Speed" (float, ID 11, default 0.5), "Mode" (int, ID 12), "Jump" (trigger, ID 13);
// one layer (weight 0.75) playing machine 0, motion set 0; the machine has two states, state 0
// blending clips 0 and 1 by "Speed" (thresholds 0 and 1) and state 1 playing clip 2, and one
// selector whose only transition leads to state 1; state 0 has one transition to the selector,
// taken when "Jump" is set.
#include "Modules/Animation/Motivra/Controller/Controller.h"
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"

namespace motivra::testing
{

constexpr uint32_t kFixtureSpeedID = 11;
constexpr uint32_t kFixtureModeID = 12;
constexpr uint32_t kFixtureJumpID = 13;
constexpr uint32_t kFixtureClipCount = 3;

// A record from the arena with its defaults.
template <class T> T* NewBlobRecord(memory::Allocator& allocator)
{
    return new (allocator.Allocate(sizeof(T), alignof(T))) T();
}

// Points slot i of a fresh array of n pointers at new default records; gives the array.
template <class T>
OffsetPtr<T>* NewBlobRecordArray(uint32_t& count, OffsetPtr<OffsetPtr<T>>& array, uint32_t n,
                                 memory::Allocator& allocator)
{
    OffsetPtrArrayResize(count, array, n, &allocator);
    for (uint32_t i = 0; i < n; ++i)
        array[i].Set(NewBlobRecord<T>(allocator));
    return array.Get();
}

ControllerConstant* BuildFixtureController(memory::ChainedAllocator& allocator);

} // namespace motivra::testing
