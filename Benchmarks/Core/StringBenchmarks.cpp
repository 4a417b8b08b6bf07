// Engine string against std::string: appends and copies.
// Every case sets up the engine's allocators first, as a running player has them: before that all
// labels go to the start-up fallback heap, and a case would measure whichever heap the cases run
// before it left in place.
#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/CoreString.h"

// Every measured loop starts a 64-byte line, on both sides of a comparison. Left to the compiler a
// loop lands wherever the code linked before it puts it, and a short loop split across two lines
// ran up to 1.7x slower in some processes on the benchmark machine, so a figure moved with
// unrelated code rather than with the string.
#define STRING_BENCHMARK_LOOPS __attribute__((optimize("align-loops=64", "align-jumps=64")))

static const char kPiece[] = "piece of text";

template <typename String> STRING_BENCHMARK_LOOPS static void AppendPieces(benchmark::State& state)
{
    MemoryManager::InitializeMainThreadAllocators();
    const size_t count = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        String s;
        for (size_t i = 0; i < count; ++i)
            s.append(kPiece, sizeof(kPiece) - 1);
        benchmark::DoNotOptimize(s.c_str());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}

template <typename String> STRING_BENCHMARK_LOOPS static void AppendChars(benchmark::State& state)
{
    MemoryManager::InitializeMainThreadAllocators();
    const size_t count = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        String s;
        for (size_t i = 0; i < count; ++i)
            s.push_back(static_cast<char>('a' + (i & 15)));
        benchmark::DoNotOptimize(s.c_str());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}

template <typename String> STRING_BENCHMARK_LOOPS static void Copy(benchmark::State& state)
{
    MemoryManager::InitializeMainThreadAllocators();
    const String source(std::string(static_cast<size_t>(state.range(0)), 'x').c_str());
    for (auto _ : state)
    {
        String copy(source);
        benchmark::DoNotOptimize(copy.c_str());
    }
}

BENCHMARK(AppendPieces<core::string>)->Arg(8)->Arg(1000);
BENCHMARK(AppendPieces<std::string>)->Arg(8)->Arg(1000);
BENCHMARK(AppendChars<core::string>)->Arg(1000);
BENCHMARK(AppendChars<std::string>)->Arg(1000);
BENCHMARK(Copy<core::string>)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(Copy<std::string>)->Arg(10)->Arg(100)->Arg(10000);
