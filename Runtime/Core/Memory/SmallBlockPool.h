#pragma once
// Size-classed pool for the default allocator's small and medium blocks (up to
// 16 KiB, 16-byte alignment). Pages of one size class are carved from a virtual address
// range reserved once per pool, so whether a pointer belongs to the pool is a
// range test plus a look at its page, safe for any address. Each thread keeps a
// short list of free blocks per class, so allocation and free take no lock in the
// common case; the lists are refilled from and returned to a locked central list.
// Pages stay with the pool until it is destroyed.
//
// A page holds blocks of one class back to back, each a 16-byte block header
// followed by the block; the page's class and first block offset live in a side
// table. The first block starts at a per-page offset (a multiple of 64 bytes), so
// that the first blocks of different pages do not all fall into one cache set.
// Block header: a word that is the live mark while the block is handed out and the
// free-list link otherwise, then the requested size in the AllocationHeader form
// (size << 1).
//
// Above 1 KiB the classes step by a quarter of a power of two. Their rounding is
// counted as overhead (a block of 3000 bytes holds 3072), and a page holds only a
// few of them, so their pages give up colouring where it would cost a block.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Threads/Mutex.h"

class SmallBlockPool
{
public:
    enum : size_t
    {
        kClassCount = 40,
        kFirstMediumClass = 24,
        kLargestSmallBlock = 1024,
        kLargestBlock = 16384,
        kPageSize = 65536,
        kPageShift = 16,
        kBlockHeader = 16,
        kPageColours = 32,
        kColourStep = 64,
        kCacheSlots = 16,
        kDefaultReserve = size_t(4) << 30,
    };

    // The range is reserved on first use; a smaller one is tried when the system refuses.
    explicit SmallBlockPool(size_t reserveBytes = kDefaultReserve);
    ~SmallBlockPool();

    SmallBlockPool(const SmallBlockPool&) = delete;
    SmallBlockPool& operator=(const SmallBlockPool&) = delete;

    static bool Serves(size_t size, int alignment) { return size <= kLargestBlock && alignment <= 16; }
    static bool ServesSmall(size_t size, int alignment) { return size <= kLargestSmallBlock && alignment <= 16; }
    // Bytes a block of `size` occupies (its class plus the header).
    static constexpr size_t GetFootprint(size_t size) { return kClassSize[ClassOf(size)] + kBlockHeader; }

    // Null when the pool's range is used up or could not be reserved.
    inline void* Allocate(size_t size);
    // Allocate for a size known to be small (up to kLargestSmallBlock), or known to be medium
    // (above it). Medium blocks take a call so that the small path stays as short as it can be.
    inline void* AllocateSmall(size_t size);
    void* AllocateMedium(size_t size);
    // The calling thread's list alone, without a call, for a small size: null when it is empty
    // (nothing is refilled).
    inline void* TryAllocateSmallFromThreadList(size_t size);
    // Whether ptr is the start of a live block of this pool; any address may be asked.
    bool Owns(const void* ptr) const { return PageOfOwned(ptr) != nullptr; }
    // Frees ptr when it is a live block of this pool, giving its requested size.
    inline bool FreeIfOwned(void* ptr, size_t& size);
    // Frees ptr onto the calling thread's list, without a call, when it is a live small block of this
    // pool and the list has room; false leaves it alone (medium blocks take FreeIfOwned).
    inline bool TryFreeToThreadList(void* ptr);

    static size_t GetBlockSize(const void* ptr) { return static_cast<size_t>(HeaderWords(ptr)[1] >> 1); }
    size_t GetBlockCapacity(const void* ptr) const { return kClassSize[PageInfoOf(ptr).sizeClass]; }
    // Resizes a live block in place; newSize must not exceed GetBlockCapacity.
    void ResizeInPlace(void* ptr, size_t newSize);

    size_t GetCommittedBytes() const { return m_CommittedBytes.load(std::memory_order_relaxed); }

    struct Statistics
    {
        int64_t usedBytes;
        int64_t blockCount;
        int64_t roundingBytes; // class size less requested size, over live medium blocks
    };
    // Sums every thread's counts (takes a process-wide lock); also samples the peak.
    Statistics GetStatistics() const;
    // The highest used bytes seen at a sample: when statistics are read and when the pool grows.
    int64_t GetPeakUsedBytes() const;
    // Used bytes at the last sample.
    int64_t GetSampledUsedBytes() const { return m_SampledUsedBytes.load(std::memory_order_relaxed); }

    // Per-thread free lists and counts, one slot per pool (up to kCacheSlots pools use them at once).
    // Only the owning thread writes a slot; readers of the statistics sum them.
    struct CacheEntry
    {
        void* head;
        uint32_t count;
        uint32_t unused;
    };
    struct CacheSlot
    {
        uint64_t ownerId;
        std::atomic<int64_t> allocatedBytes;
        std::atomic<int64_t> freedBytes;
        std::atomic<int64_t> allocations;
        std::atomic<int64_t> frees;
        CacheEntry entries[kClassCount];
        std::atomic<int64_t> roundingBytes; // medium classes only
    };
    struct ThreadCache
    {
        CacheSlot slots[kCacheSlots];
        ThreadCache* next; // registered caches, for the statistics
        ThreadCache* prev;
        // 0 unused, 1 registered for the thread-exit flush, 2 flushed: the thread is ending
        uint8_t state;
    };

private:
    struct PageInfo
    {
        uint16_t sizeClass;
        uint16_t blockCount;
        uint16_t firstBlock; // offset of block 0 (after its header) from the page start
        uint16_t unused;
    };

    struct Central
    {
        Mutex lock;
        void* freeList;
        char* carve;
        char* carveEnd;
    };

    // Never a valid link: links are user-space addresses.
    static constexpr uint64_t kLiveMark = 0xDEFA017B10C4A11Cull;
    static constexpr uint32_t kClassSize[kClassCount] = {
        16,   32,   48,   64,   80,   96,   112,  128,  144,   160,   176,   192,   208,   224,
        240,  256,  320,  384,  448,  512,  640,  768,  896,   1024,  1280,  1536,  1792,  2048,
        2560, 3072, 3584, 4096, 5120, 6144, 7168, 8192, 10240, 12288, 14336, 16384};
    // Blocks a thread keeps per class: about 4 KiB, between 4 and 64; two of each medium class
    // (a flush keeps half, so never fewer than two).
    static constexpr uint32_t kCacheLimit[kClassCount] = {64, 64, 64, 51, 42, 36, 32, 28, 25, 23, 21, 19, 18, 17,
                                                          16, 15, 12, 10, 8,  7,  6,  5,  4,  4,  2,  2,  2,  2,
                                                          2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2};
    // The limit the inline free paths test. Medium classes have none, so each of their frees leaves
    // the inline path (to count its rounding) without costing the small classes a test.
    static constexpr uint32_t kInlineCacheLimit[kClassCount] = {
        64, 64, 64, 51, 42, 36, 32, 28, 25, 23, 21, 19, 18, 17, 16, 15, 12, 10, 8, 7,
        6,  5,  4,  4,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, 0};
    // ceil(2^64 / stride) per class: offset * magic <= magic - 1 exactly when offset is a multiple of the stride.
    static constexpr uint64_t kStrideMagic[kClassCount] = {
#define SMALL_BLOCK_MAGIC(size) UINT64_MAX / ((size) + kBlockHeader) + 1
        SMALL_BLOCK_MAGIC(16),
        SMALL_BLOCK_MAGIC(32),
        SMALL_BLOCK_MAGIC(48),
        SMALL_BLOCK_MAGIC(64),
        SMALL_BLOCK_MAGIC(80),
        SMALL_BLOCK_MAGIC(96),
        SMALL_BLOCK_MAGIC(112),
        SMALL_BLOCK_MAGIC(128),
        SMALL_BLOCK_MAGIC(144),
        SMALL_BLOCK_MAGIC(160),
        SMALL_BLOCK_MAGIC(176),
        SMALL_BLOCK_MAGIC(192),
        SMALL_BLOCK_MAGIC(208),
        SMALL_BLOCK_MAGIC(224),
        SMALL_BLOCK_MAGIC(240),
        SMALL_BLOCK_MAGIC(256),
        SMALL_BLOCK_MAGIC(320),
        SMALL_BLOCK_MAGIC(384),
        SMALL_BLOCK_MAGIC(448),
        SMALL_BLOCK_MAGIC(512),
        SMALL_BLOCK_MAGIC(640),
        SMALL_BLOCK_MAGIC(768),
        SMALL_BLOCK_MAGIC(896),
        SMALL_BLOCK_MAGIC(1024),
        SMALL_BLOCK_MAGIC(1280),
        SMALL_BLOCK_MAGIC(1536),
        SMALL_BLOCK_MAGIC(1792),
        SMALL_BLOCK_MAGIC(2048),
        SMALL_BLOCK_MAGIC(2560),
        SMALL_BLOCK_MAGIC(3072),
        SMALL_BLOCK_MAGIC(3584),
        SMALL_BLOCK_MAGIC(4096),
        SMALL_BLOCK_MAGIC(5120),
        SMALL_BLOCK_MAGIC(6144),
        SMALL_BLOCK_MAGIC(7168),
        SMALL_BLOCK_MAGIC(8192),
        SMALL_BLOCK_MAGIC(10240),
        SMALL_BLOCK_MAGIC(12288),
        SMALL_BLOCK_MAGIC(14336),
        SMALL_BLOCK_MAGIC(16384)
#undef SMALL_BLOCK_MAGIC
    };
    // The small class of each size rounded up to 16 bytes, by size / 16.
    static constexpr uint8_t kClassOfGranule[kLargestSmallBlock / 16 + 1] = {
        0,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 16, 16, 16, 17,
        17, 17, 17, 18, 18, 18, 18, 19, 19, 19, 19, 20, 20, 20, 20, 20, 20, 20, 20, 21, 21, 21,
        21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22, 22, 22, 23, 23, 23, 23, 23, 23, 23, 23};

    // Medium classes: four per power of two, picked by the two bits below the top bit of size - 1.
    static constexpr unsigned ClassOf(size_t size)
    {
        if (size <= kLargestSmallBlock)
            return kClassOfGranule[(size + 15) >> 4];
        const size_t last = size - 1;
        const unsigned top = 63u - static_cast<unsigned>(__builtin_clzll(last));
        return kFirstMediumClass + (top - 10) * 4 + static_cast<unsigned>((last >> (top - 2)) & 3);
    }
    static int64_t RoundingFor(unsigned sizeClass, size_t size)
    {
        return sizeClass >= kFirstMediumClass ? static_cast<int64_t>(kClassSize[sizeClass] - size) : 0;
    }
    // Counted on the thread's slot when the block is medium.
    static void CountRounding(CacheSlot& cache, unsigned sizeClass, size_t size, int64_t sign)
    {
        if (sizeClass >= kFirstMediumClass)
            Bump(cache.roundingBytes, sign * static_cast<int64_t>(kClassSize[sizeClass] - size));
    }
    static uint64_t* HeaderWords(const void* ptr)
    {
        return reinterpret_cast<uint64_t*>(const_cast<char*>(static_cast<const char*>(ptr)) - kBlockHeader);
    }
    static void*& LinkOf(void* ptr)
    {
        return *reinterpret_cast<void**>(HeaderWords(ptr));
    }
    static void MarkLive(void* ptr, size_t size)
    {
        uint64_t* words = HeaderWords(ptr);
        words[0] = kLiveMark;
        words[1] = static_cast<uint64_t>(size) << 1;
    }
    const PageInfo& PageInfoOf(const void* ptr) const
    {
        const uintptr_t offset =
            reinterpret_cast<uintptr_t>(ptr) - reinterpret_cast<uintptr_t>(m_Base.load(std::memory_order_relaxed));
        return m_PageInfo[offset >> kPageShift];
    }
    inline const PageInfo* PageOfOwned(const void* ptr) const;
    inline CacheSlot& ThreadSlot() const;
    template <bool Medium> inline void* TakeFromThreadList(size_t size);
    static void Bump(std::atomic<int64_t>& counter, int64_t delta)
    {
        counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    }
    void CountShared(int64_t bytes, int64_t count, int64_t rounding) const;
    void SamplePeak() const;

    bool Reserve();
    char* TakePage(unsigned sizeClass);
    // Up to `count` free blocks linked through their headers; returns how many.
    // Sets grew when a new page had to be taken.
    size_t TakeFromCentral(unsigned sizeClass, size_t count, void** head, bool& grew);
    void GiveToCentral(unsigned sizeClass, void* head, void* tail);
    void* AllocateSlow(unsigned sizeClass, size_t size);
    void FreeSlow(unsigned sizeClass, void* ptr, size_t size);
    bool ClaimThreadSlot();
    void FlushHalf(unsigned sizeClass);
    // The rest of a free onto the thread's list that the inline path leaves: a medium block's
    // rounding, and the flush of a full list.
    void FinishFree(unsigned sizeClass, size_t size);
    bool HasLiveBlocks() const;

    friend void FlushSmallBlockThreadCache(void*);
    friend void SumThreadCaches(const SmallBlockPool&, SmallBlockPool::Statistics&);

    const uint64_t m_Id;
    int m_Slot;            // index in every thread's cache, -1 = no per-thread lists
    // Byte offset of slot m_Slot (slot 0 without one) in a thread's cache: with the offset at hand a
    // thread's list is found by adds alone, whatever size a slot has.
    size_t m_CacheOffset;
    size_t m_RequestedReserve;
    std::atomic<char*> m_Base;
    PageInfo* m_PageInfo; // one entry per page of the range
    std::atomic<size_t> m_RangeBytes;
    std::atomic<size_t> m_PagesInUse;
    std::atomic<size_t> m_CommittedBytes;
    std::atomic<int> m_ReserveState; // 0 not tried, 1 reserved, 2 refused
    // Counts of threads without a slot for this pool, and of threads that have ended.
    mutable std::atomic<int64_t> m_SharedUsedBytes;
    mutable std::atomic<int64_t> m_SharedBlockCount;
    mutable std::atomic<int64_t> m_SharedRoundingBytes;
    mutable std::atomic<int64_t> m_PeakUsedBytes;
    mutable std::atomic<int64_t> m_SampledUsedBytes;
    Mutex m_PageLock;
    Central m_Central[kClassCount];
};

extern constinit thread_local SmallBlockPool::ThreadCache t_SmallBlockThreadCache;

inline SmallBlockPool::CacheSlot& SmallBlockPool::ThreadSlot() const
{
    return *reinterpret_cast<CacheSlot*>(reinterpret_cast<char*>(t_SmallBlockThreadCache.slots) + m_CacheOffset);
}

template <bool Medium> inline void* SmallBlockPool::TakeFromThreadList(size_t size)
{
    CacheSlot& cache = ThreadSlot();
    if (cache.ownerId != m_Id)
        return nullptr;
    const unsigned sizeClass = Medium ? ClassOf(size) : kClassOfGranule[(size + 15) >> 4];
    CacheEntry& entry = cache.entries[sizeClass];
    void* block = entry.head;
    if (block == nullptr)
        return nullptr;
    entry.head = LinkOf(block);
    --entry.count;
    MarkLive(block, size);
    Bump(cache.allocatedBytes, static_cast<int64_t>(size));
    Bump(cache.allocations, 1);
    if (Medium)
        CountRounding(cache, sizeClass, size, 1);
    return block;
}

inline void* SmallBlockPool::TryAllocateSmallFromThreadList(size_t size)
{
    return TakeFromThreadList<false>(size);
}

inline void* SmallBlockPool::AllocateSmall(size_t size)
{
    void* block = TakeFromThreadList<false>(size);
    return block != nullptr ? block : AllocateSlow(kClassOfGranule[(size + 15) >> 4], size);
}

inline void* SmallBlockPool::Allocate(size_t size)
{
    return size <= kLargestSmallBlock ? AllocateSmall(size) : AllocateMedium(size);
}

inline const SmallBlockPool::PageInfo* SmallBlockPool::PageOfOwned(const void* ptr) const
{
    const uintptr_t offset =
        reinterpret_cast<uintptr_t>(ptr) - reinterpret_cast<uintptr_t>(m_Base.load(std::memory_order_relaxed));
    // Only pages in use are committed and described (none before the range is reserved).
    if ((offset >> kPageShift) >= m_PagesInUse.load(std::memory_order_acquire))
        return nullptr;
    const PageInfo* page = &m_PageInfo[offset >> kPageShift];
    const uint64_t blockOffset = (offset & (kPageSize - 1)) - page->firstBlock; // wraps below the first block
    const uint64_t magic = kStrideMagic[page->sizeClass];
    if (blockOffset * magic > magic - 1 ||
        blockOffset >= uint64_t(page->blockCount) * (kClassSize[page->sizeClass] + kBlockHeader))
        return nullptr;
    return HeaderWords(ptr)[0] == kLiveMark ? page : nullptr;
}

inline bool SmallBlockPool::FreeIfOwned(void* ptr, size_t& size)
{
    const PageInfo* page = PageOfOwned(ptr);
    if (page == nullptr)
        return false;
    size = GetBlockSize(ptr);
    const unsigned sizeClass = page->sizeClass;
    CacheSlot& cache = ThreadSlot();
    if (cache.ownerId == m_Id)
    {
        Bump(cache.freedBytes, static_cast<int64_t>(size));
        Bump(cache.frees, 1);
        CacheEntry& entry = cache.entries[sizeClass];
        LinkOf(ptr) = entry.head;
        entry.head = ptr;
        if (++entry.count > kInlineCacheLimit[sizeClass])
            FinishFree(sizeClass, size);
        return true;
    }
    FreeSlow(sizeClass, ptr, size);
    return true;
}

inline bool SmallBlockPool::TryFreeToThreadList(void* ptr)
{
    const PageInfo* page = PageOfOwned(ptr);
    CacheSlot& cache = ThreadSlot();
    if (page == nullptr || cache.ownerId != m_Id)
        return false;
    CacheEntry& entry = cache.entries[page->sizeClass];
    if (entry.count >= kInlineCacheLimit[page->sizeClass])
        return false;
    Bump(cache.freedBytes, static_cast<int64_t>(GetBlockSize(ptr)));
    Bump(cache.frees, 1);
    LinkOf(ptr) = entry.head;
    entry.head = ptr;
    ++entry.count;
    return true;
}
