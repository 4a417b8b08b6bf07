// dynamic_array against std::vector: push_back from empty.
// Every case sets up the engine's allocators first, as a running player has them: before that all
// labels go to the start-up fallback heap, and a case would measure whichever heap the cases run
// before it left in place.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"

template <typename Array> static void PushBack(benchmark::State& state)
{
    MemoryManager::InitializeMainThreadAllocators();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        Array a;
        for (int i = 0; i < count; ++i)
            a.push_back(i);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

template <typename Array> static void PushBackReserved(benchmark::State& state)
{
    MemoryManager::InitializeMainThreadAllocators();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        Array a;
        a.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            a.push_back(i);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(PushBack<dynamic_array<int32_t>>)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK(PushBack<std::vector<int32_t>>)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK(PushBackReserved<dynamic_array<int32_t>>)->Arg(1000);
BENCHMARK(PushBackReserved<std::vector<int32_t>>)->Arg(1000);
