// The process-wide side of the per-thread allocation counters: slot handout, the
// list of thread blocks, and the totals of threads that have ended.
#include "Runtime/Core/Memory/AllocatorCounters.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>

// Counts bytes, allocations and overhead per allocator while sparing threads a common counter.
// Each AllocatorCounters takes a slot, and each thread gets a block with one cell per slot,
// created by AddSlow on first use and retired by a pthread key destructor. A total is the shared
// cell plus the retired sums plus the cells of the listed blocks. s_Lock guards the lists, slot
// flags and retired sums, while the cells are relaxed atomics. The peak is sampled, so a short
// spike between samples can be missed.
constinit thread_local AllocatorCounterBlock* t_AllocatorCounterBlock = nullptr;

// Everything below is constant-initialised: the memory manager, and so these
// counters, can be used from any static initialiser.
static std::mutex s_Lock;
static AllocatorCounterBlock* s_ThreadBlocks;
// Blocks of ended threads, with every cell already zero. They are reused and not given back to the
// heap.
static AllocatorCounterBlock* s_SpareBlocks;
static bool s_SlotTaken[kAllocatorCounterSlots];
static int64_t s_RetiredUsed[kAllocatorCounterSlots];
static int64_t s_RetiredCount[kAllocatorCounterSlots];
static int64_t s_RetiredExtraOverhead[kAllocatorCounterSlots];
static pthread_key_t s_ThreadExitKey;
// The key is usable only once this is true; both are written under s_Lock.
static bool s_ThreadExitKeyCreated;

static void ZeroCell(AllocatorCounterCell& cell)
{
    cell.allocatedBytes.store(0, std::memory_order_relaxed);
    cell.freedBytes.store(0, std::memory_order_relaxed);
    cell.allocations.store(0, std::memory_order_relaxed);
    cell.frees.store(0, std::memory_order_relaxed);
    cell.extraOverhead.store(0, std::memory_order_relaxed);
    cell.peakMark.store(0, std::memory_order_relaxed);
}

// Can be negative for one cell: if thread A allocates 100 bytes and thread B frees them, the cells
// hold 100 and -100, and only their sum is meaningful.
static int64_t UsedOf(const AllocatorCounterCell& cell)
{
    return cell.allocatedBytes.load(std::memory_order_relaxed) - cell.freedBytes.load(std::memory_order_relaxed);
}

static int64_t CountOf(const AllocatorCounterCell& cell)
{
    return cell.allocations.load(std::memory_order_relaxed) - cell.frees.load(std::memory_order_relaxed);
}

// Runs on the ending thread: its counts move to the retired totals and its block is kept for the next thread.
static void RetireThreadBlock(void* value)
{
    AllocatorCounterBlock* block = static_cast<AllocatorCounterBlock*>(value);
    std::lock_guard<std::mutex> lock(s_Lock);
    // Moving the counts under the lock lets Sum find them either in the cell or in the retired
    // totals, not in both.
    for (int slot = 0; slot < kAllocatorCounterSlots; ++slot)
    {
        AllocatorCounterCell& cell = block->cells[slot];
        s_RetiredUsed[slot] += UsedOf(cell);
        s_RetiredCount[slot] += CountOf(cell);
        s_RetiredExtraOverhead[slot] += cell.extraOverhead.load(std::memory_order_relaxed);
        // CreateThreadBlock reuses spare blocks without clearing them, so they must be zeroed
        // here.
        ZeroCell(cell);
    }
    // Walks the links rather than the blocks, so removing the head needs no special case.
    for (AllocatorCounterBlock** link = &s_ThreadBlocks; *link != nullptr; link = &(*link)->next)
    {
        if (*link == block)
        {
            *link = block->next;
            break;
        }
    }
    block->next = s_SpareBlocks;
    s_SpareBlocks = block;
    // If the ending thread allocates again, for instance in another destructor, the null pointer
    // sends it to AddSlow instead of into a block now on the spare list.
    if (t_AllocatorCounterBlock == block)
        t_AllocatorCounterBlock = nullptr;
}

// The block comes straight from the system heap: the memory manager is the caller.
static AllocatorCounterBlock* CreateThreadBlock()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    if (!s_ThreadExitKeyCreated)
    {
        // On failure the caller falls back to the shared cell, and a later call tries again.
        if (pthread_key_create(&s_ThreadExitKey, RetireThreadBlock) != 0)
            return nullptr;
        s_ThreadExitKeyCreated = true;
    }
    AllocatorCounterBlock* block = s_SpareBlocks;
    if (block != nullptr)
        s_SpareBlocks = block->next;
    else
    {
        // calloc's zero bytes give a new block the same cleared cells as a spare one.
        block = static_cast<AllocatorCounterBlock*>(calloc(1, sizeof(AllocatorCounterBlock)));
        if (block == nullptr)
            return nullptr;
    }
    // The stored value is what makes RetireThreadBlock run at thread end. Without it the block
    // would never be retired, so it goes to the spare list and not into use.
    if (pthread_setspecific(s_ThreadExitKey, block) != 0)
    {
        block->next = s_SpareBlocks;
        s_SpareBlocks = block;
        return nullptr;
    }
    block->next = s_ThreadBlocks;
    s_ThreadBlocks = block;
    t_AllocatorCounterBlock = block;
    return block;
}

// The caller must hold s_Lock. Spare blocks need no visit because their cells are already zero.
static void ClearSlot(int slot)
{
    s_RetiredUsed[slot] = 0;
    s_RetiredCount[slot] = 0;
    s_RetiredExtraOverhead[slot] = 0;
    for (AllocatorCounterBlock* block = s_ThreadBlocks; block != nullptr; block = block->next)
        ZeroCell(block->cells[slot]);
}

// m_Slot stays -1 when all slots are taken; the counters then work through the shared cell alone.
AllocatorCounters::AllocatorCounters() : m_Slot(-1), m_Shared(), m_Peak(0)
{
    ZeroCell(m_Shared);
    std::lock_guard<std::mutex> lock(s_Lock);
    for (int slot = 0; slot < kAllocatorCounterSlots; ++slot)
    {
        if (!s_SlotTaken[slot])
        {
            s_SlotTaken[slot] = true;
            // Clearing again at handout drops counts that reached the slot after its previous
            // owner was destroyed.
            ClearSlot(slot);
            m_Slot = slot;
            break;
        }
    }
}

AllocatorCounters::~AllocatorCounters()
{
    if (m_Slot < 0)
        return;
    std::lock_guard<std::mutex> lock(s_Lock);
    ClearSlot(m_Slot);
    s_SlotTaken[m_Slot] = false;
}

// The sign of count tells the direction: positive for an allocation, otherwise a free with bytes
// and overhead negated.
void AllocatorCounters::AddSlow(int64_t bytes, int64_t extraOverhead, int64_t count)
{
    if (m_Slot >= 0 && t_AllocatorCounterBlock == nullptr && CreateThreadBlock() != nullptr)
    {
        // Remove takes positive amounts, so bytes = -64 is passed on as 64.
        if (count > 0)
            Add(bytes, extraOverhead);
        else
            Remove(-bytes, -extraOverhead);
        return;
    }
    // The shared cell keeps signed running totals in its allocated fields.
    const int64_t used = m_Shared.allocatedBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    // The freed fields of the shared cell stay 0, so UsedOf and CountOf still give the right
    // difference.
    m_Shared.allocations.fetch_add(count, std::memory_order_relaxed);
    m_Shared.extraOverhead.fetch_add(extraOverhead, std::memory_order_relaxed);
    // Only growth past the mark triggers a sample, which keeps the locked walk over all threads
    // rare.
    if (count > 0 && used > m_Shared.peakMark.load(std::memory_order_relaxed))
        SamplePeak(m_Shared, used);
}

void AllocatorCounters::Sum(int64_t& used, int64_t& count, int64_t& extraOverhead) const
{
    // The shared cell counts even when a slot is held, since AddSlow falls back to it if no thread
    // block can be made.
    used = UsedOf(m_Shared);
    count = CountOf(m_Shared);
    extraOverhead = m_Shared.extraOverhead.load(std::memory_order_relaxed);
    if (m_Slot < 0)
        return;
    // Held across both the retired sums and the walk; a thread retiring in between would otherwise
    // be counted twice or missed.
    std::lock_guard<std::mutex> lock(s_Lock);
    used += s_RetiredUsed[m_Slot];
    count += s_RetiredCount[m_Slot];
    extraOverhead += s_RetiredExtraOverhead[m_Slot];
    for (AllocatorCounterBlock* block = s_ThreadBlocks; block != nullptr; block = block->next)
    {
        const AllocatorCounterCell& cell = block->cells[m_Slot];
        used += UsedOf(cell);
        count += CountOf(cell);
        extraOverhead += cell.extraOverhead.load(std::memory_order_relaxed);
    }
}

void AllocatorCounters::RaisePeak(int64_t used) const
{
    int64_t peak = m_Peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak. If this thread brings 150 and another has just stored 200,
    // the loop ends and 200 stays.
    while (used > peak && !m_Peak.compare_exchange_weak(peak, used, std::memory_order_relaxed))
    {
    }
}

void AllocatorCounters::SamplePeak(AllocatorCounterCell& cell, int64_t threadUsed)
{
    // The mark is relative to this cell's own usage, so the next sample waits until it has grown
    // by more than another kAllocatorPeakStep.
    cell.peakMark.store(threadUsed + kAllocatorPeakStep, std::memory_order_relaxed);
    // Called for its side effect: it sums all threads and raises the peak.
    GetTotals();
}

AllocatorCounters::Totals AllocatorCounters::GetTotals() const
{
    Totals totals;
    Sum(totals.used, totals.count, totals.extraOverhead);
    RaisePeak(totals.used);
    return totals;
}

int64_t AllocatorCounters::GetPeak() const
{
    // Taking the totals first ensures the returned peak is not below the usage just summed.
    GetTotals();
    return m_Peak.load(std::memory_order_relaxed);
}
