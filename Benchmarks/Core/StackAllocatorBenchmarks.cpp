// Scratch memory against the system heap for blocks of 16 to 1024 bytes: the stack
// allocator itself, TempAlloc through the memory manager, and nested scratch blocks
// freed in reverse order.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"

// Walks request sizes with an index that keeps growing across iterations, so the heap and scratch
// cases see the same sequence of sizes. The single-block cases free each block before asking for
// the next. The nested cases fill an array of live blocks, then empty it from its last entry back
// to its first.
static size_t ScratchSize(size_t i)
{
    // The mask wraps the index: i = 63 gives 1024 and i = 64 gives 16 again.
    return 16 * (1 + (i & 63)); // 16, 32, ..., 1024
}

enum
{
    kNesting = 8,
};

static void BM_ScratchMallocFree(benchmark::State& state)
{
    size_t i = 0;
    for (auto _ : state)
    {
        void* ptr = malloc(ScratchSize(i++));
        benchmark::DoNotOptimize(ptr);
        free(ptr);
    }
}
BENCHMARK(BM_ScratchMallocFree);

static void BM_StackAllocatorAllocateFree(benchmark::State& state)
{
    MemoryManager::InitializeMainThreadAllocators();
    // Built once before the timed loop, so the cost of setting up the stack stays out of the
    // figure.
    StackAllocator stack(MemoryManager::kMainThreadStackSize, kMemTempOverflow, "BENCHMARK", GetMemoryManager());
    size_t i = 0;
    for (auto _ : state)
    {
        void* ptr = stack.Allocate(ScratchSize(i++), 16);
        benchmark::DoNotOptimize(ptr);
        stack.Deallocate(ptr);
    }
}
BENCHMARK(BM_StackAllocatorAllocateFree);

static void BM_TempAllocAllocateFree(benchmark::State& state)
{
    MemoryManager::InitializeMainThreadAllocators();
    size_t i = 0;
    for (auto _ : state)
    {
        void* ptr = AllocateMemory(ScratchSize(i++), 16, kMemTempAlloc, 0, "", __LINE__);
        benchmark::DoNotOptimize(ptr);
        FreeMemory(ptr, kMemTempAlloc);
    }
}
BENCHMARK(BM_TempAllocAllocateFree);

static void BM_ScratchMallocNested(benchmark::State& state)
{
    void* blocks[kNesting];
    size_t i = 0;
    for (auto _ : state)
    {
        // The index carries on between batches: the first takes 16 to 128 bytes, the second 144 to
        // 256, and the sizes repeat after eight batches.
        for (void*& block : blocks)
            block = malloc(ScratchSize(i++));
        benchmark::DoNotOptimize(blocks);
        for (int b = kNesting - 1; b >= 0; --b)
            free(blocks[b]);
    }
    state.SetItemsProcessed(state.iterations() * kNesting);
}
BENCHMARK(BM_ScratchMallocNested);

static void BM_TempAllocNested(benchmark::State& state)
{
    MemoryManager::InitializeMainThreadAllocators();
    void* blocks[kNesting];
    size_t i = 0;
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = AllocateMemory(ScratchSize(i++), 16, kMemTempAlloc, 0, "", __LINE__);
        benchmark::DoNotOptimize(blocks);
        // The index must be signed, since the loop ends when b reaches -1.
        for (int b = kNesting - 1; b >= 0; --b)
            FreeMemory(blocks[b], kMemTempAlloc);
    }
    state.SetItemsProcessed(state.iterations() * kNesting);
}
BENCHMARK(BM_TempAllocNested);
