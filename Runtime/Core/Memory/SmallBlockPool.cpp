// Small-block pool: the slow paths (refill, flush, page carving), the reserved
// page range and the thread-exit return of per-thread lists.
#include "Runtime/Core/Memory/SmallBlockPool.h"

#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>

namespace
{
// Blocks move between three places: a thread's own lists, the central list of their class, and
// pages carved from one reserved address range. An allocation that the thread's list cannot serve
// reserves the range on first use, claims a slot in the thread's cache, and refills from the
// central list or a fresh page. Overfull thread lists and ending threads give blocks back to the
// central lists. Use is counted per thread slot, with shared counters for threads that have no
// slot, and statistics add the two. Locks nest in one order: s_PoolsLock, then a class's central
// lock, then the page lock.
constexpr size_t kCommitChunk = size_t(1) << 20;
constexpr size_t kSmallestReserve = size_t(16) << 20;

// Constant-initialised: pools may be made from static initialisers.
std::mutex s_PoolsLock;
// Indexed by a pool's m_Slot, with null marking a free slot; guarded by s_PoolsLock.
SmallBlockPool* s_SlotPools[SmallBlockPool::kCacheSlots];
// Ids are handed out from 1 and not reused, so 0 can mean "no owner" and a slot left by a
// destroyed pool does not match the pool that takes its place.
std::atomic<uint64_t> s_NextPoolId{0};
// Thread caches registered for the exit flush (under s_PoolsLock).
SmallBlockPool::ThreadCache* s_ThreadCaches;
// One key serves every pool, because a thread's cache holds the slots of all of them.
pthread_key_t s_ExitKey;
bool s_ExitKeyCreated;

// Every size maps to a class that holds it, and classes never shrink as sizes grow.
constexpr bool ClassTableIsConsistent()
{
    size_t previous = 0;
    for (size_t size = 1; size <= SmallBlockPool::kLargestBlock; ++size)
    {
        // The footprint less the header is the class's payload size. The check runs at compile
        // time over every size from 1 to the largest block.
        const size_t sizeClass = SmallBlockPool::GetFootprint(size) - SmallBlockPool::kBlockHeader;
        if (sizeClass < size || sizeClass < previous)
            return false;
        previous = sizeClass;
    }
    return true;
}
static_assert(ClassTableIsConsistent(), "size class table");
} // namespace

// The zeroed state means "not registered", with every slot owned by id 0. No pool has that id, so
// a thread's first use of a pool has to claim its slot.
constinit thread_local SmallBlockPool::ThreadCache t_SmallBlockThreadCache = {};

static void ResetSlot(SmallBlockPool::CacheSlot& slot, uint64_t ownerId)
{
    slot.ownerId = ownerId;
    slot.allocatedBytes.store(0, std::memory_order_relaxed);
    slot.freedBytes.store(0, std::memory_order_relaxed);
    slot.allocations.store(0, std::memory_order_relaxed);
    slot.frees.store(0, std::memory_order_relaxed);
    slot.roundingBytes.store(0, std::memory_order_relaxed);
    for (SmallBlockPool::CacheEntry& entry : slot.entries)
        entry = SmallBlockPool::CacheEntry();
}

// May be negative for one thread: if thread A allocates 100 bytes and thread B frees them, A shows
// 100 and B shows -100. Only the sum over all slots and the shared counter is meaningful.
static int64_t UsedOf(const SmallBlockPool::CacheSlot& slot)
{
    return slot.allocatedBytes.load(std::memory_order_relaxed) - slot.freedBytes.load(std::memory_order_relaxed);
}

static int64_t CountOf(const SmallBlockPool::CacheSlot& slot)
{
    return slot.allocations.load(std::memory_order_relaxed) - slot.frees.load(std::memory_order_relaxed);
}

static int64_t RoundingOf(const SmallBlockPool::CacheSlot& slot)
{
    return slot.roundingBytes.load(std::memory_order_relaxed);
}

SmallBlockPool::SmallBlockPool(size_t reserveBytes)
    : m_Id(s_NextPoolId.fetch_add(1) + 1), m_Slot(-1), m_CacheOffset(0), m_RequestedReserve(reserveBytes),
      m_Base(nullptr), m_PageInfo(nullptr), m_RangeBytes(0), m_PagesInUse(0), m_CommittedBytes(0), m_ReserveState(0),
      m_SharedUsedBytes(0), m_SharedBlockCount(0), m_SharedRoundingBytes(0), m_PeakUsedBytes(0), m_SampledUsedBytes(0)
{
    for (Central& central : m_Central)
    {
        central.freeList = nullptr;
        central.carve = nullptr;
        central.carveEnd = nullptr;
    }
    std::lock_guard<std::mutex> lock(s_PoolsLock);
    // When every slot is taken, m_Slot stays -1. The pool still works, but ClaimThreadSlot then
    // refuses and blocks go one by one through the central lists.
    for (int slot = 0; slot < static_cast<int>(kCacheSlots); ++slot)
    {
        if (s_SlotPools[slot] == nullptr)
        {
            s_SlotPools[slot] = this;
            m_Slot = slot;
            m_CacheOffset = static_cast<size_t>(slot) * sizeof(CacheSlot);
            break;
        }
    }
}

// Walks every block position of the pages in use, including those not carved yet, whose headers
// are still the zeros of a fresh anonymous mapping. The cost grows with the pages in use, and the
// destructor is its caller here.
bool SmallBlockPool::HasLiveBlocks() const
{
    char* base = m_Base.load(std::memory_order_relaxed);
    const size_t pages = m_PagesInUse.load(std::memory_order_acquire);
    for (size_t index = 0; index < pages; ++index)
    {
        const PageInfo& info = m_PageInfo[index];
        char* first = base + index * kPageSize + info.firstBlock;
        const size_t stride = kClassSize[info.sizeClass] + kBlockHeader;
        for (uint32_t block = 0; block < info.blockCount; ++block)
        {
            if (HeaderWords(first + block * stride)[0] == kLiveMark)
                return true;
        }
    }
    return false;
}

// Used for both mapping and unmapping the page table, so the two lengths agree. A 16 MiB range of
// 64 KiB pages has 256 entries, which makes 2048 bytes.
static size_t PageInfoBytes(size_t rangeBytes)
{
    return (rangeBytes / SmallBlockPool::kPageSize) * 8;
}

SmallBlockPool::~SmallBlockPool()
{
    {
        // FlushSmallBlockThreadCache holds this lock while it uses a pool found in the table, so
        // an ending thread either finishes with this pool first or no longer finds it.
        std::lock_guard<std::mutex> lock(s_PoolsLock);
        if (m_Slot >= 0)
            s_SlotPools[m_Slot] = nullptr;
    }
    // Other threads' lists for this pool carry its id and are dropped unread when the slot is next used.
    if (m_Slot >= 0 && t_SmallBlockThreadCache.slots[m_Slot].ownerId == m_Id)
        ResetSlot(t_SmallBlockThreadCache.slots[m_Slot], 0);
    const size_t range = m_RangeBytes.load(std::memory_order_relaxed);
    // Blocks still live stay readable (a late reader must not fault); their pages are left to the system.
    if (range != 0 && !HasLiveBlocks())
    {
        munmap(m_Base.load(std::memory_order_relaxed), range);
        munmap(m_PageInfo, PageInfoBytes(range));
    }
}

bool SmallBlockPool::Reserve()
{
    Mutex::AutoLock lock(m_PageLock);
    // The state is 0 before the first attempt, 1 once the range exists and 2 after failure.
    // Failure is final: later calls return false without trying mmap again.
    if (m_ReserveState.load(std::memory_order_relaxed) != 0)
        return m_ReserveState.load(std::memory_order_relaxed) == 1;
    int state = 2;
    // Halves the request until a mapping succeeds. The size test comes after the attempt, so a
    // request for 100 MiB tries 100, 50, 25 and 12.5 MiB before giving up. A request below one
    // page makes no attempt.
    for (size_t bytes = m_RequestedReserve & ~(size_t(kPageSize) - 1); bytes >= kPageSize; bytes /= 2)
    {
        // One extra page is mapped so that an aligned range of the full size fits wherever the
        // mapping starts. PROT_NONE keeps it as address space until TakePage opens it.
        void* raw = mmap(nullptr, bytes + kPageSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // The page table is touched (and so committed) only as far as pages are in use.
        void* info = raw != MAP_FAILED ? mmap(nullptr, PageInfoBytes(bytes), PROT_READ | PROT_WRITE,
                                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                                       : MAP_FAILED;
        if (raw != MAP_FAILED && info == MAP_FAILED)
            munmap(raw, bytes + kPageSize);
        if (info != MAP_FAILED)
        {
            m_PageInfo = static_cast<PageInfo*>(info);
            const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
            // Trims both ends. With 64 KiB pages, a start of 0x10001000 aligns up to 0x10010000:
            // 60 KiB goes at the front and 4 KiB at the back, together the extra page.
            const uintptr_t aligned = (start + kPageSize - 1) & ~(uintptr_t(kPageSize) - 1);
            if (aligned != start)
                munmap(raw, aligned - start);
            if (aligned + bytes != start + bytes + kPageSize)
                munmap(reinterpret_cast<void*>(aligned + bytes), start + kPageSize - aligned);
            m_Base.store(reinterpret_cast<char*>(aligned), std::memory_order_relaxed);
            // Stored last and with release, so a thread that reads a non-zero range with acquire
            // also sees the base and the page table.
            m_RangeBytes.store(bytes, std::memory_order_release);
            state = 1;
            break;
        }
        if (bytes <= kSmallestReserve)
            break;
    }
    m_ReserveState.store(state, std::memory_order_release);
    return state == 1;
}

// Hands out pages in address order and does not take them back, so m_PagesInUse also serves as the
// next index. Returns null when the range is used up or the system refuses to commit, leaving the
// page count as it was.
char* SmallBlockPool::TakePage(unsigned sizeClass)
{
    Mutex::AutoLock lock(m_PageLock);
    char* base = m_Base.load(std::memory_order_relaxed);
    const size_t range = m_RangeBytes.load(std::memory_order_relaxed);
    const size_t index = m_PagesInUse.load(std::memory_order_relaxed);
    if ((index + 1) * kPageSize > range)
        return nullptr;
    size_t committed = m_CommittedBytes.load(std::memory_order_relaxed);
    // Commits a chunk at a time: with 64 KiB pages, one mprotect call of 1 MiB covers 16 pages.
    // The last chunk is cut to what is left of the range.
    if ((index + 1) * kPageSize > committed)
    {
        const size_t chunk = range - committed < kCommitChunk ? range - committed : kCommitChunk;
        if (mprotect(base + committed, chunk, PROT_READ | PROT_WRITE) != 0)
            return nullptr;
        m_CommittedBytes.store(committed + chunk, std::memory_order_relaxed);
    }
    char* page = base + index * kPageSize;
    // Consecutive pages start their blocks at different offsets; the waste is at most 2 KiB of 64.
    const size_t stride = kClassSize[sizeClass] + kBlockHeader;
    size_t colour = ((index * 9) % kPageColours) * kColourStep;
    if (sizeClass >= kFirstMediumClass)
    {
        // A medium block is large enough that an offset could cost a whole block. Capping it at
        // the page's remainder avoids that: with a stride of 20000, 65536 bytes hold three blocks
        // and leave 5536, so any offset up to that still leaves three.
        const size_t slack = (kPageSize % stride) & ~(size_t(kColourStep) - 1);
        colour = colour < slack ? colour : slack;
    }
    PageInfo& info = m_PageInfo[index];
    info.sizeClass = static_cast<uint16_t>(sizeClass);
    // Points at the first payload, past its header, whereas the offset itself is where that header
    // begins.
    info.firstBlock = static_cast<uint16_t>(colour + kBlockHeader);
    info.blockCount = static_cast<uint16_t>((kPageSize - colour) / stride);
    // Owns may read the page's entry as soon as the page counts as in use.
    m_PagesInUse.store(index + 1, std::memory_order_release);
    return page;
}

// Takes up to count blocks, reused ones first and then newly carved ones, and links them into a
// null-terminated list. The result may be smaller than count when pages run out, and is 0 with a
// null head when nothing was found.
size_t SmallBlockPool::TakeFromCentral(unsigned sizeClass, size_t count, void** head, bool& grew)
{
    Central& central = m_Central[sizeClass];
    Mutex::AutoLock lock(central.lock);
    void* list = nullptr;
    size_t taken = 0;
    while (taken < count && central.freeList != nullptr)
    {
        void* block = central.freeList;
        central.freeList = LinkOf(block);
        LinkOf(block) = list;
        list = block;
        ++taken;
    }
    const size_t stride = (kClassSize[sizeClass] + kBlockHeader);
    while (taken < count)
    {
        // Equality is enough, since the end lies a whole number of strides from the start. Both
        // are null at first, so the first carve takes a page, and a page is carved completely
        // before the next one is taken.
        if (central.carve == central.carveEnd)
        {
            char* page = TakePage(sizeClass);
            if (page == nullptr)
                break;
            // Only noted here: sampling the peak takes s_PoolsLock, which must not be taken while
            // the central lock is held.
            grew = true;
            const PageInfo& info = PageInfoOf(page);
            central.carve = page + info.firstBlock;
            central.carveEnd = central.carve + info.blockCount * stride;
        }
        void* block = central.carve;
        central.carve += stride;
        LinkOf(block) = list;
        list = block;
        ++taken;
    }
    *head = list;
    return taken;
}

// Splices a ready-made list in constant time under the lock. The tail's old link is overwritten,
// so a single block can be passed as both head and tail.
void SmallBlockPool::GiveToCentral(unsigned sizeClass, void* head, void* tail)
{
    Central& central = m_Central[sizeClass];
    Mutex::AutoLock lock(central.lock);
    LinkOf(tail) = central.freeList;
    central.freeList = head;
}

// Runs on the ending thread: its lists go back to their pools, its counts to the pools' shared counts.
void FlushSmallBlockThreadCache(void*)
{
    SmallBlockPool::ThreadCache& cache = t_SmallBlockThreadCache;
    std::lock_guard<std::mutex> lock(s_PoolsLock);
    for (int index = 0; index < static_cast<int>(SmallBlockPool::kCacheSlots); ++index)
    {
        SmallBlockPool::CacheSlot& slot = cache.slots[index];
        SmallBlockPool* pool = s_SlotPools[index];
        // The id check skips lists whose pool is gone, even if another pool now has the slot;
        // their blocks may lie in unmapped memory, so the links are not followed.
        if (slot.ownerId != 0 && pool != nullptr && pool->m_Id == slot.ownerId)
        {
            for (unsigned sizeClass = 0; sizeClass < SmallBlockPool::kClassCount; ++sizeClass)
            {
                void* head = slot.entries[sizeClass].head;
                if (head == nullptr)
                    continue;
                void* tail = head;
                while (SmallBlockPool::LinkOf(tail) != nullptr)
                    tail = SmallBlockPool::LinkOf(tail);
                pool->GiveToCentral(sizeClass, head, tail);
            }
            // The counts move to the shared counters and the slot is cleared under the same lock
            // that GetStatistics takes, so they are neither missed nor counted twice.
            pool->CountShared(UsedOf(slot), CountOf(slot), RoundingOf(slot));
        }
        ResetSlot(slot, 0);
    }
    (cache.prev != nullptr ? cache.prev->next : s_ThreadCaches) = cache.next;
    // The cache lives in thread-local storage, so it must leave the list before the thread is
    // gone; SumThreadCaches would otherwise walk into freed memory.
    if (cache.next != nullptr)
        cache.next->prev = cache.prev;
    cache.next = cache.prev = nullptr;
    // Blocks freed by later exit handlers go straight to their pools.
    cache.state = 2;
}

// Links the calling thread's cache into the list that statistics walk, and arranges its flush. On
// failure the state stays 0, so the next claim tries again and meanwhile blocks go through the
// central lists.
static bool RegisterThreadCache()
{
    SmallBlockPool::ThreadCache& cache = t_SmallBlockThreadCache;
    std::lock_guard<std::mutex> lock(s_PoolsLock);
    if (!s_ExitKeyCreated)
    {
        if (pthread_key_create(&s_ExitKey, FlushSmallBlockThreadCache) != 0)
            return false;
        s_ExitKeyCreated = true;
    }
    // Any non-null value makes the thread's exit call the flush.
    if (pthread_setspecific(s_ExitKey, &cache) != 0)
        return false;
    cache.prev = nullptr;
    cache.next = s_ThreadCaches;
    if (s_ThreadCaches != nullptr)
        s_ThreadCaches->prev = &cache;
    s_ThreadCaches = &cache;
    cache.state = 1;
    return true;
}

// Makes the calling thread's slot belong to this pool. False means the caller must use the central
// lists and shared counters: the pool has no slot, the thread has already been flushed, or
// registration failed.
bool SmallBlockPool::ClaimThreadSlot()
{
    if (m_Slot < 0)
        return false;
    ThreadCache& cache = t_SmallBlockThreadCache;
    if (cache.slots[m_Slot].ownerId == m_Id)
        return true;
    // Registration takes s_PoolsLock itself, so it has to finish before the lock below is taken;
    // std::mutex is not recursive.
    if (cache.state == 2 || (cache.state == 0 && !RegisterThreadCache()))
        return false;
    // A slot left by a destroyed pool is dropped without its lists being read.
    std::lock_guard<std::mutex> lock(s_PoolsLock);
    ResetSlot(cache.slots[m_Slot], m_Id);
    return true;
}

// The caller must have checked that the new size suits the block's class, as Reallocate does;
// nothing is checked here.
void SmallBlockPool::ResizeInPlace(void* ptr, size_t newSize)
{
    // The old size is read from the header, so this must come before the header is rewritten.
    const int64_t change = static_cast<int64_t>(newSize) - static_cast<int64_t>(GetBlockSize(ptr));
    // Rounding is tracked for medium classes only and moves against the size: a medium block
    // growing from 9000 to 9500 bytes uses 500 more and wastes 500 less.
    const int64_t rounding = PageInfoOf(ptr).sizeClass >= kFirstMediumClass ? -change : 0;
    HeaderWords(ptr)[1] = static_cast<uint64_t>(newSize) << 1;
    CacheSlot& slot = ThreadSlot();
    if (slot.ownerId == m_Id)
    {
        Bump(slot.allocatedBytes, change);
        Bump(slot.roundingBytes, rounding);
    }
    else
        CountShared(change, 0, rounding);
}

// Takes signed changes; frees pass negative values. Used when the thread has no slot, and by the
// exit flush to hand over a thread's totals.
void SmallBlockPool::CountShared(int64_t bytes, int64_t count, int64_t rounding) const
{
    m_SharedUsedBytes.fetch_add(bytes, std::memory_order_relaxed);
    m_SharedBlockCount.fetch_add(count, std::memory_order_relaxed);
    if (rounding != 0)
        m_SharedRoundingBytes.fetch_add(rounding, std::memory_order_relaxed);
}

// Returns null when the range cannot be reserved or no block can be found. The counters change
// only after a block is in hand, so a failure needs no undoing.
void* SmallBlockPool::AllocateSlow(unsigned sizeClass, size_t size)
{
    if (m_ReserveState.load(std::memory_order_acquire) != 1 && !Reserve())
        return nullptr;
    void* block;
    bool grew = false;
    if (ClaimThreadSlot())
    {
        CacheSlot& slot = t_SmallBlockThreadCache.slots[m_Slot];
        CacheEntry& entry = slot.entries[sizeClass];
        if (entry.head == nullptr)
        {
            // Filling to half the limit leaves room for as many frees again before the list has to
            // be flushed.
            const size_t refill = kCacheLimit[sizeClass] / 2;
            entry.count = static_cast<uint32_t>(TakeFromCentral(sizeClass, refill, &entry.head, grew));
            if (entry.count == 0)
                return nullptr;
        }
        block = entry.head;
        entry.head = LinkOf(block);
        --entry.count;
        Bump(slot.allocatedBytes, static_cast<int64_t>(size));
        Bump(slot.allocations, 1);
        CountRounding(slot, sizeClass, size, 1);
    }
    else
    {
        if (TakeFromCentral(sizeClass, 1, &block, grew) == 0)
            return nullptr;
        CountShared(static_cast<int64_t>(size), 1, RoundingFor(sizeClass, size));
    }
    MarkLive(block, size);
    // Sampled here, after TakeFromCentral has released the central lock. The exit flush takes
    // s_PoolsLock first and a central lock second, so sampling inside would reverse that order and
    // could deadlock.
    if (grew)
        SamplePeak();
    return block;
}

void* SmallBlockPool::AllocateMedium(size_t size)
{
    void* block = TakeFromThreadList<true>(size);
    return block != nullptr ? block : AllocateSlow(ClassOf(size), size);
}

// Finishes a free on a thread that owns its slot: it counts the rounding and trims the list. It
// neither links the block nor counts its bytes. A list exactly at its limit is left alone.
void SmallBlockPool::FinishFree(unsigned sizeClass, size_t size)
{
    static_assert(
        [] {
            for (size_t i = 0; i < kClassCount; ++i)
            {
                if (kInlineCacheLimit[i] != (i < kFirstMediumClass ? kCacheLimit[i] : 0))
                    return false;
            }
            return true;
        }(),
        "the inline limits are the small classes' own, and none for medium ones");
    CacheSlot& slot = ThreadSlot();
    CountRounding(slot, sizeClass, size, -1);
    if (slot.entries[sizeClass].count > kCacheLimit[sizeClass])
        FlushHalf(sizeClass);
}

// Keeps the front of the list, where the latest frees are, and gives the rest away. With a limit
// of 64, a list of 65 keeps 32 and returns 33. The list must be longer than the part kept, or
// there would be no rest to walk; FinishFree calls this only above the limit.
void SmallBlockPool::FlushHalf(unsigned sizeClass)
{
    CacheEntry& entry = t_SmallBlockThreadCache.slots[m_Slot].entries[sizeClass];
    const uint32_t keep = kCacheLimit[sizeClass] / 2;
    void* last = entry.head;
    for (uint32_t i = 1; i < keep; ++i)
        last = LinkOf(last);
    void* head = LinkOf(last);
    LinkOf(last) = nullptr;
    // The tail is found before GiveToCentral takes the lock, so other threads do not wait for the
    // walk.
    void* tail = head;
    while (LinkOf(tail) != nullptr)
        tail = LinkOf(tail);
    entry.count = keep;
    GiveToCentral(sizeClass, head, tail);
}

// Puts the block on the thread's list if a slot can be claimed, and otherwise on the central list
// with shared counting. The second way also serves blocks freed after the thread's flush has run.
void SmallBlockPool::FreeSlow(unsigned sizeClass, void* ptr, size_t size)
{
    if (ClaimThreadSlot())
    {
        CacheSlot& slot = t_SmallBlockThreadCache.slots[m_Slot];
        Bump(slot.freedBytes, static_cast<int64_t>(size));
        Bump(slot.frees, 1);
        CountRounding(slot, sizeClass, size, -1);
        CacheEntry& entry = slot.entries[sizeClass];
        LinkOf(ptr) = entry.head;
        entry.head = ptr;
        ++entry.count;
        return;
    }
    CountShared(-static_cast<int64_t>(size), -1, -RoundingFor(sizeClass, size));
    GiveToCentral(sizeClass, ptr, ptr);
}

// Call with s_PoolsLock held: it keeps the list of caches and the slots' owners from changing
// during the walk. A pool without a slot has all its counts in the shared counters.
void SumThreadCaches(const SmallBlockPool& pool, SmallBlockPool::Statistics& statistics)
{
    if (pool.m_Slot < 0)
        return;
    for (const SmallBlockPool::ThreadCache* cache = s_ThreadCaches; cache != nullptr; cache = cache->next)
    {
        const SmallBlockPool::CacheSlot& slot = cache->slots[pool.m_Slot];
        if (slot.ownerId == pool.m_Id)
        {
            statistics.usedBytes += UsedOf(slot);
            statistics.blockCount += CountOf(slot);
            statistics.roundingBytes += RoundingOf(slot);
        }
    }
}

// Also refreshes the sampled use and the peak, which is why callers may ignore the result. Other
// threads keep counting during the sum, so the figures are a close snapshot rather than an exact
// one.
SmallBlockPool::Statistics SmallBlockPool::GetStatistics() const
{
    Statistics statistics;
    {
        std::lock_guard<std::mutex> lock(s_PoolsLock);
        statistics.usedBytes = m_SharedUsedBytes.load(std::memory_order_relaxed);
        statistics.blockCount = m_SharedBlockCount.load(std::memory_order_relaxed);
        statistics.roundingBytes = m_SharedRoundingBytes.load(std::memory_order_relaxed);
        SumThreadCaches(*this, statistics);
    }
    m_SampledUsedBytes.store(statistics.usedBytes, std::memory_order_relaxed);
    int64_t peak = m_PeakUsedBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads the peak, so the loop ends once this value is stored or another
    // thread has stored one at least as high.
    while (statistics.usedBytes > peak &&
           !m_PeakUsedBytes.compare_exchange_weak(peak, statistics.usedBytes, std::memory_order_relaxed))
    {
    }
    return statistics;
}

void SmallBlockPool::SamplePeak() const
{
    GetStatistics();
}

int64_t SmallBlockPool::GetPeakUsedBytes() const
{
    // Sampling first makes the result cover the current use, even if no page was taken since the
    // last sample. A rise and fall between two samples does not show.
    GetStatistics();
    return m_PeakUsedBytes.load(std::memory_order_relaxed);
}
