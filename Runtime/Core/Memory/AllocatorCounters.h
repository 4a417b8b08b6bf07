#pragma once
// Allocation statistics kept per thread: each thread adds to its own counters with
// plain loads and stores, so the allocation path takes no lock and no atomic
// read-modify-write; a reader sums the counters of every thread.
#include <atomic>
#include <cstdint>

// Allocations and frees are counted separately; live values are their differences.
struct AllocatorCounterCell
{
    std::atomic<int64_t> allocatedBytes;
    std::atomic<int64_t> freedBytes;
    std::atomic<int64_t> allocations;
    std::atomic<int64_t> frees;
    // Overhead beyond what the owner derives from the count (for example padding of aligned blocks).
    std::atomic<int64_t> extraOverhead;
    // When this thread's used bytes pass it, the allocator's peak is sampled again.
    std::atomic<int64_t> peakMark;
};

enum
{
    kAllocatorCounterSlots = 64,
    kAllocatorPeakStep = 64 * 1024,
};

// One per thread that has allocated, linked into a process-wide list for readers.
struct AllocatorCounterBlock
{
    AllocatorCounterCell cells[kAllocatorCounterSlots];
    AllocatorCounterBlock* next;
};

extern constinit thread_local AllocatorCounterBlock* t_AllocatorCounterBlock;

class AllocatorCounters
{
public:
    AllocatorCounters();
    ~AllocatorCounters();

    AllocatorCounters(const AllocatorCounters&) = delete;
    AllocatorCounters& operator=(const AllocatorCounters&) = delete;

    void Add(int64_t bytes, int64_t extraOverhead)
    {
        AllocatorCounterBlock* block = t_AllocatorCounterBlock;
        if (block == nullptr || m_Slot < 0)
        {
            AddSlow(bytes, extraOverhead, 1);
            return;
        }
        AllocatorCounterCell& cell = block->cells[m_Slot];
        const int64_t used = Bump(cell.allocatedBytes, bytes) - cell.freedBytes.load(std::memory_order_relaxed);
        Bump(cell.allocations, 1);
        if (extraOverhead != 0)
            Bump(cell.extraOverhead, extraOverhead);
        if (used > cell.peakMark.load(std::memory_order_relaxed))
            SamplePeak(cell, used);
    }

    void Remove(int64_t bytes, int64_t extraOverhead)
    {
        AllocatorCounterBlock* block = t_AllocatorCounterBlock;
        if (block == nullptr || m_Slot < 0)
        {
            AddSlow(-bytes, -extraOverhead, -1);
            return;
        }
        AllocatorCounterCell& cell = block->cells[m_Slot];
        Bump(cell.freedBytes, bytes);
        Bump(cell.frees, 1);
        if (extraOverhead != 0)
            Bump(cell.extraOverhead, -extraOverhead);
    }

    struct Totals
    {
        int64_t used;
        int64_t count;
        int64_t extraOverhead;
    };
    // Sums every thread's counters.
    Totals GetTotals() const;
    // Exact for the moment of the call; between calls sampled whenever a thread's
    // used bytes grow past its mark (kAllocatorPeakStep above its last sample).
    int64_t GetPeak() const;

private:
    // Only the owning thread writes a cell, so a plain load and store suffices.
    static int64_t Bump(std::atomic<int64_t>& value, int64_t delta)
    {
        const int64_t result = value.load(std::memory_order_relaxed) + delta;
        value.store(result, std::memory_order_relaxed);
        return result;
    }

    // First use on a thread (gives it a block), or no slot: the shared counters.
    void AddSlow(int64_t bytes, int64_t extraOverhead, int64_t count);
    void SamplePeak(AllocatorCounterCell& cell, int64_t threadUsed);
    void Sum(int64_t& used, int64_t& count, int64_t& extraOverhead) const;
    void RaisePeak(int64_t used) const;

    int32_t m_Slot;
    // Counters of threads without a block (or of every thread when no slot was free).
    AllocatorCounterCell m_Shared;
    mutable std::atomic<int64_t> m_Peak;
};
