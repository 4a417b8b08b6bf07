// The thread-exit side of the small-block cache: an ending thread returns its
// cached blocks to the system heap.
#include "Runtime/Core/Memory/SmallBlockCache.h"

#include <mutex>
#include <pthread.h>

constinit thread_local SmallBlockCache t_SmallBlockCache = {};

static std::mutex s_KeyLock; // constant-initialised: usable from static initialisers
static pthread_key_t s_ExitKey;
static bool s_ExitKeyCreated;

static void FlushSmallBlockCache(void*)
{
    SmallBlockCache& cache = t_SmallBlockCache;
    for (int sizeClass = 0; sizeClass < kSmallBlockClasses; ++sizeClass)
    {
        while (void* raw = cache.heads[sizeClass])
        {
            cache.heads[sizeClass] = *static_cast<void**>(raw);
            free(raw);
        }
        cache.counts[sizeClass] = 0;
    }
    // Blocks freed by later exit handlers register the flush again.
    cache.exitHookSet = false;
}

bool RegisterSmallBlockCacheExit()
{
    {
        std::lock_guard<std::mutex> lock(s_KeyLock);
        if (!s_ExitKeyCreated)
        {
            if (pthread_key_create(&s_ExitKey, FlushSmallBlockCache) != 0)
                return false;
            s_ExitKeyCreated = true;
        }
    }
    // Any non-null value makes the thread's exit call the flush.
    if (pthread_setspecific(s_ExitKey, &t_SmallBlockCache) != 0)
        return false;
    t_SmallBlockCache.exitHookSet = true;
    return true;
}
