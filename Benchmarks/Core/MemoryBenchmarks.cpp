// Labelled allocation and free through the memory manager against the plain system
// heap, for blocks of 16 to 256 bytes: one block at a time, and in batches of 64; and
// one at a time for blocks of 1 to 16 KiB (the sizes growing strings and arrays ask for).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Runtime/Core/Memory/MemoryManager.h"

static size_t BlockSize(size_t i)
{
    return 16 * (1 + (i & 15)); // 16, 32, ..., 256
}

static size_t MediumBlockSize(size_t i)
{
    return 1024 * (1 + (i & 15)) - 24 * (i & 3); // 1,024 to 16,384, not only on class edges
}

static void InitializeAllocators()
{
    MemoryManager::InitializeMainThreadAllocators();
}

// One block at a time; the size rule is a template argument so that it is inlined.
template <size_t (*SizeOf)(size_t)> static void MallocFree(benchmark::State& state)
{
    size_t i = 0;
    for (auto _ : state)
    {
        void* ptr = malloc(SizeOf(i++));
        benchmark::DoNotOptimize(ptr);
        free(ptr);
    }
}

template <size_t (*SizeOf)(size_t)> static void LabelledAllocateFree(benchmark::State& state)
{
    InitializeAllocators();
    const MemoryLabel label = static_cast<MemoryLabel>(state.range(0));
    size_t i = 0;
    for (auto _ : state)
    {
        void* ptr = AllocateMemory(SizeOf(i++), 16, label, 0, "", __LINE__);
        benchmark::DoNotOptimize(ptr);
        FreeMemory(ptr, label);
    }
}

static void BM_MallocFree(benchmark::State& state)
{
    MallocFree<BlockSize>(state);
}
BENCHMARK(BM_MallocFree);

static void BM_LabelledAllocateFree(benchmark::State& state)
{
    LabelledAllocateFree<BlockSize>(state);
}
BENCHMARK(BM_LabelledAllocateFree)->Arg(kMemDefault)->Arg(kMemTexture)->Arg(kMemTempAlloc);

enum
{
    kBatch = 64
};

static void BM_MallocFreeBatch(benchmark::State& state)
{
    void* blocks[kBatch];
    size_t i = 0;
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = malloc(BlockSize(i++));
        benchmark::DoNotOptimize(blocks);
        for (void* block : blocks)
            free(block);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MallocFreeBatch);

static void BM_LabelledAllocateFreeBatch(benchmark::State& state)
{
    InitializeAllocators();
    const MemoryLabel label = static_cast<MemoryLabel>(state.range(0));
    void* blocks[kBatch];
    size_t i = 0;
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = AllocateMemory(BlockSize(i++), 16, label, 0, "", __LINE__);
        benchmark::DoNotOptimize(blocks);
        for (void* block : blocks)
            FreeMemory(block, label);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_LabelledAllocateFreeBatch)->Arg(kMemDefault)->Arg(kMemTexture)->Arg(kMemTempAlloc);

static void BM_MallocFreeMedium(benchmark::State& state)
{
    MallocFree<MediumBlockSize>(state);
}
BENCHMARK(BM_MallocFreeMedium);

static void BM_LabelledAllocateFreeMedium(benchmark::State& state)
{
    LabelledAllocateFree<MediumBlockSize>(state);
}
BENCHMARK(BM_LabelledAllocateFreeMedium)->Arg(kMemDefault)->Arg(kMemTexture);
