// Page allocators as render node queues use them: made, a first page taken, all released. A busy
// frame makes several (one per node queue), so what making one costs is paid every frame.
#include <benchmark/benchmark.h>

#include <new>

#include "Runtime/Core/Containers/PageAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

static void BM_PageAllocatorMakeTakeRelease(benchmark::State& state)
{
    MemoryManager::InitializeMainThreadAllocators();
    // One place for every allocator made, as a queue's storage is reused from frame to frame.
    alignas(PageAllocator) static unsigned char storage[sizeof(PageAllocator)];
    for (auto _ : state)
    {
        PageAllocator* pages = new (storage) PageAllocator(kMemTempJobAlloc, "Benchmark");
        benchmark::DoNotOptimize(pages->AllocatePage(PagedList::kDefaultPageSize));
        pages->~PageAllocator();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PageAllocatorMakeTakeRelease)->Unit(benchmark::kNanosecond);
