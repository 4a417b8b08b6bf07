#pragma once
// A per-thread cache of small system-heap blocks (16-byte size classes up to 256
// bytes plus a 16-byte header), so the system-heap allocators reuse recently freed
// blocks without a call into the system heap. Sanitizer builds (ENGINE_SYSTEM_ALLOCATOR)
// bypass it so that every block reaches the system heap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#ifndef ENGINE_SYSTEM_ALLOCATOR
#define ENGINE_SYSTEM_ALLOCATOR 0
#endif

enum
{
    kSmallBlockClasses = 16,
    kSmallBlockLargest = kSmallBlockClasses * 16,
    kSmallBlockHeader = 16,
    kSmallBlocksPerClass = 16,
};

struct SmallBlockCache
{
    void* heads[kSmallBlockClasses];
    uint32_t counts[kSmallBlockClasses];
    bool exitHookSet;
};

extern constinit thread_local SmallBlockCache t_SmallBlockCache;

// Registers the thread-exit flush; false when the platform refuses (the block is then freed).
bool RegisterSmallBlockCacheExit();

inline unsigned SmallBlockClass(size_t size)
{
    return size != 0 ? static_cast<unsigned>((size - 1) >> 4) : 0;
}

// The system-heap size of a block whose payload is `size` bytes: small payloads are
// rounded up to their class so any block of a class can serve any size of that class.
inline size_t SmallBlockRawSize(size_t size)
{
    return size <= kSmallBlockLargest ? ((SmallBlockClass(size) + 1) << 4) + kSmallBlockHeader
                                      : size + kSmallBlockHeader;
}

inline void* TakeSmallBlock(size_t size)
{
#if !ENGINE_SYSTEM_ALLOCATOR
    if (size <= kSmallBlockLargest)
    {
        SmallBlockCache& cache = t_SmallBlockCache;
        const unsigned sizeClass = SmallBlockClass(size);
        if (void* raw = cache.heads[sizeClass])
        {
            cache.heads[sizeClass] = *static_cast<void**>(raw);
            --cache.counts[sizeClass];
            return raw;
        }
    }
#endif
    return malloc(SmallBlockRawSize(size));
}

inline void GiveSmallBlock(void* raw, size_t size)
{
#if !ENGINE_SYSTEM_ALLOCATOR
    if (size <= kSmallBlockLargest)
    {
        SmallBlockCache& cache = t_SmallBlockCache;
        const unsigned sizeClass = SmallBlockClass(size);
        if (cache.counts[sizeClass] < kSmallBlocksPerClass && (cache.exitHookSet || RegisterSmallBlockCacheExit()))
        {
            *static_cast<void**>(raw) = cache.heads[sizeClass];
            cache.heads[sizeClass] = raw;
            ++cache.counts[sizeClass];
            return;
        }
    }
#else
    (void)size;
#endif
    free(raw);
}
