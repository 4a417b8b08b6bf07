// dynamic_array against std::vector: push_back from empty.
// Every case sets up the engine's allocators first, as a running player has them: before that all
// labels go to the start-up fallback heap, and a case would measure whichever heap the cases run
// before it left in place.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// Every measured loop starts a 64-byte line, on both sides of a comparison. Left to the compiler a
// loop lands wherever the code linked before it puts it, and a short loop split across two lines
// ran up to 1.7x slower in some processes on the benchmark machine, so a figure moved with
// unrelated code rather than with the container.
#define CONTAINER_BENCHMARK_LOOPS __attribute__((optimize("align-loops=64", "align-jumps=64")))

template <typename Array> CONTAINER_BENCHMARK_LOOPS static void PushBack(benchmark::State& state)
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

template <typename Array> CONTAINER_BENCHMARK_LOOPS static void PushBackReserved(benchmark::State& state)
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
