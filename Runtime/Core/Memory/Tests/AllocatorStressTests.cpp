// Every allocator under several threads at once: random allocations, reallocations and frees,
// blocks handed to other threads to free, contents checked throughout. Bounded in size and count.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/DebugAllocator.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/OrvixDefaultAllocator.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
// Each worker seeds its own generator from its index, so its sequence of random numbers repeats
// from run to run, while the interleaving of the threads does not.
const int kThreads = 4;

// A plain record that frees nothing itself; whoever holds it must free ptr. All size bytes hold
// pattern, which is what Intact verifies.
struct Block
{
    unsigned char* ptr;
    size_t size;
    unsigned char pattern;
};

// Blocks any thread may free.
class Exchange
{
public:
    void Give(const Block& block)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Blocks.push_back(block);
    }
    bool Take(Block& block)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // The emptiness test and the removal share one lock, so two threads can't take the same
        // block. On false the caller's block is left unwritten.
        if (m_Blocks.empty())
            return false;
        block = m_Blocks.back();
        m_Blocks.pop_back();
        return true;
    }

private:
    std::mutex m_Lock;
    std::vector<Block> m_Blocks;
};

// The three calls RunThread needs, so one workload can drive any allocator. They are invoked from
// several threads at once.
struct Operations
{
    std::function<void*(size_t size, int alignment)> allocate;
    std::function<void*(void* ptr, size_t size, int alignment)> reallocate;
    std::function<void(void* ptr)> free;
};

bool Intact(const Block& block)
{
    for (size_t i = 0; i < block.size; ++i)
    {
        if (block.ptr[i] != block.pattern)
            return false;
    }
    return true;
}

// Half of the choices allocate, two in ten free, one in ten hands the block to the exchange and
// two in ten reallocate. Errors go into the atomic counter, and Stress turns the total into a
// single expectation once the threads are done.
void RunThread(const Operations& operations, Exchange& exchange, unsigned seed, int steps, size_t largeSize,
               std::atomic<int>& failures)
{
    std::mt19937 random(seed);
    std::vector<Block> live;
    auto check = [&](const Block& block)
    {
        if (!Intact(block))
            failures.fetch_add(1);
    };
    for (int step = 0; step < steps; ++step)
    {
        const unsigned choice = random() % 10;
        // An empty list forces an allocation, which also keeps the modulo by live.size() below
        // from dividing by zero.
        if (choice < 5 || live.empty())
        {
            // About one request in 16 is large: with largeSize 20000 it is 20000 to 20999 bytes.
            // The others are 1 to 1024 bytes, so a size of zero never occurs.
            const size_t size = random() % 16 == 0 ? largeSize + random() % 1000 : 1 + random() % 1024;
            // Gives 16, 32 or 64.
            const int alignment = 16 << (random() % 3);
            Block block = {static_cast<unsigned char*>(operations.allocate(size, alignment)), size,
                           static_cast<unsigned char>(random())};
            if (block.ptr == nullptr || reinterpret_cast<uintptr_t>(block.ptr) % alignment != 0)
            {
                failures.fetch_add(1);
                continue;
            }
            memset(block.ptr, block.pattern, size);
            live.push_back(block);
        }
        else
        {
            const size_t index = random() % live.size();
            Block block = live[index];
            check(block);
            // Fills the gap with the last element instead of shifting the rest. The block leaves
            // the list before it is freed or given away, so the final cleanup can't free it a
            // second time.
            live[index] = live.back();
            live.pop_back();
            if (choice < 7)
                operations.free(block.ptr);
            else if (choice < 8)
                exchange.Give(block);
            else
            {
                const size_t size = 1 + random() % 2048;
                unsigned char* moved = static_cast<unsigned char*>(operations.reallocate(block.ptr, size, 16));
                if (moved == nullptr)
                {
                    failures.fetch_add(1);
                    continue;
                }
                // Reallocation keeps only the bytes common to both sizes, so only those are
                // checked: growing 500 to 900 checks 500, shrinking 900 to 200 checks 200. The
                // whole new size is then refilled so that later checks cover all of it.
                Block resized = {moved, size < block.size ? size : block.size, block.pattern};
                check(resized);
                resized.size = size;
                memset(moved, block.pattern, size);
                live.push_back(resized);
            }
        }
        Block handed;
        // Every seventh step tries to free a block from the exchange, often one allocated by
        // another thread. The step test comes first, so the lock is not touched on other steps.
        if (step % 7 == 0 && exchange.Take(handed))
        {
            check(handed);
            operations.free(handed.ptr);
        }
    }
    // Empties the list, so that the callers' checks for zero remaining allocations can hold.
    for (const Block& block : live)
    {
        check(block);
        operations.free(block.ptr);
    }
}

void Stress(const Operations& operations, int steps, size_t largeSize)
{
    Exchange exchange;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t] { RunThread(operations, exchange, 1000u + static_cast<unsigned>(t), steps, largeSize, failures); });
    for (std::thread& thread : threads)
        thread.join();
    Block handed;
    // After the joins nobody can add blocks, so this drains the exchange completely.
    while (exchange.Take(handed))
    {
        if (!Intact(handed))
            failures.fetch_add(1);
        operations.free(handed.ptr);
    }
    EXPECT_EQ(failures.load(), 0);
}

// The way the free functions use a manager: the thread-list shortcuts first.
void* Allocate(MemoryManager& manager, size_t size, MemoryLabel label)
{
    // Null means the shortcut did not serve the request, and the manager's general path takes
    // over.
    void* ptr = manager.TryAllocateFromThreadLists(size, 16, label);
    return ptr != nullptr ? ptr : manager.Allocate(size, 16, label, 0, "", __LINE__);
}

void Free(MemoryManager& manager, void* ptr, MemoryLabel label)
{
    if (!manager.TryDeallocateToThreadLists(ptr, label))
        manager.Deallocate(ptr, label);
}

// The functions hold only a reference, so the allocator must outlive them.
Operations On(BaseAllocator& allocator)
{
    return {[&](size_t size, int alignment) { return allocator.Allocate(size, alignment); },
            [&](void* ptr, size_t size, int alignment) { return allocator.Reallocate(ptr, size, alignment); },
            [&](void* ptr) { allocator.Deallocate(ptr); }};
}
} // namespace

TEST(AllocatorStress, DefaultAllocator)
{
    OrvixDefaultAllocator<LowLevelAllocator> allocator("STRESS");
    Stress(On(allocator), 20000, 20000);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
}

TEST(AllocatorStress, PooledHeap)
{
    DynamicHeapAllocator<LowLevelAllocator> allocator(1048576, 0, true, "STRESS");
    Stress(On(allocator), 20000, 300000);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    // With every block freed, the heap is expected to have given back all reserved memory as well.
    EXPECT_EQ(allocator.GetReservedBytes(), 0u);
    EXPECT_TRUE(allocator.CheckIntegrity());
}

TEST(AllocatorStress, NewDeleteAllocator)
{
    IphoneNewLabelAllocator allocator("STRESS");
    // No counters are compared here; the test rests on the alignment and content checks inside
    // Stress.
    Stress(On(allocator), 20000, 20000);
}

TEST(AllocatorStress, DebugAllocator)
{
    DebugAllocator allocator("STRESS", DebugAllocator::kGuardInaccessible);
    Stress(On(allocator), 1500, 20000);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
}

// Through a manager: every label family at once, TempAlloc on each thread's own stack, and
// blocks freed under another label than they were allocated with.
TEST(AllocatorStress, MemoryManagerWithEveryLabel)
{
    LocalMemoryManager manager;
    // This thread is not torn down before the counts are compared, which accounts for the one
    // block expected in ALLOC_DEFAULT at the end.
    manager->SetUpCurrentThread(MemoryManager::kMainThreadStackSize);
    const MemoryLabel labels[] = {kMemDefault,   kMemTexture,   kMemBaseObject,   kMemProfiler,
                                  kMemNewDelete, kMemBootstrap, kMemTempJobAlloc, kMemTempBackgroundJobAlloc};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                manager->SetUpCurrentThread(65536);
                std::mt19937 random(77u + static_cast<unsigned>(t));
                std::vector<std::pair<Block, MemoryLabel>> live;
                for (int step = 0; step < 20000; ++step)
                {
                    // Scratch memory: freed in reverse order within the step.
                    void* scratch = Allocate(*manager, 1 + random() % 3000, kMemTempAlloc);
                    if (scratch == nullptr)
                        failures.fetch_add(1);
                    if (live.empty() || random() % 2 == 0)
                    {
                        // The 8 must match the number of entries in labels.
                        const MemoryLabel label = labels[random() % 8];
                        // Up to 600 bytes, or for about one request in 20 up to 100000.
                        const size_t size = 1 + random() % (random() % 20 == 0 ? 100000 : 600);
                        Block block = {static_cast<unsigned char*>(Allocate(*manager, size, label)), size,
                                       static_cast<unsigned char>(random())};
                        if (block.ptr == nullptr)
                            failures.fetch_add(1);
                        else
                        {
                            memset(block.ptr, block.pattern, size);
                            live.emplace_back(block, label);
                        }
                    }
                    else
                    {
                        const size_t index = random() % live.size();
                        // Copies the pair, so overwriting its place in the list on the next line
                        // does not change block or label.
                        auto [block, label] = live[index];
                        live[index] = live.back();
                        live.pop_back();
                        if (!Intact(block))
                            failures.fetch_add(1);
                        // Temporary labels are freed under their own; the others sometimes under another.
                        const bool temporary = label == kMemTempJobAlloc || label == kMemTempBackgroundJobAlloc;
                        // About a third of the non-temporary blocks are freed under kMemDefault,
                        // so the manager has to find the real owner itself.
                        Free(*manager, block.ptr, temporary || random() % 3 != 0 ? label : kMemDefault);
                    }
                    // Released last in the step, after the other block has been allocated or
                    // freed, so no scratch memory is carried into the next step.
                    Free(*manager, scratch, kMemTempAlloc);
                }
                for (auto& [block, label] : live)
                {
                    if (!Intact(block))
                        failures.fetch_add(1);
                    manager->Deallocate(block.ptr, label);
                }
                // Must run on the worker itself and after its last free; a thread stack left
                // behind would show up in the counts below.
                manager->TearDownCurrentThread();
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    for (int i = 0; i < manager->GetAllocatorCount(); ++i)
    {
        BaseAllocator* allocator = manager->GetAllocatorAt(i);
        const bool holdsMainStack = std::string(allocator->GetName()) == "ALLOC_DEFAULT";
        EXPECT_EQ(allocator->GetAllocationCount(), holdsMainStack ? 1 : 0) << allocator->GetName();
    }
    // Nothing may remain in the fallback allocator either.
    EXPECT_EQ(manager->GetFallbackAllocator()->GetAllocationCount(), 0);
}
