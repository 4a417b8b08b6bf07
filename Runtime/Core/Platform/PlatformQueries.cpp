// Processor count from the scheduler's affinity mask, else from sysconf.
#include "Runtime/Core/Platform/PlatformQueries.h"

#include <sched.h>
#include <unistd.h>

static int s_CachedProcessorCount;
static int s_ProcessorCountOverride;

// The affinity mask is what a container or taskset actually grants; the
// configured count can be much larger.
static int QueryProcessorCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

int GetProcessorCount()
{
    int override = __atomic_load_n(&s_ProcessorCountOverride, __ATOMIC_RELAXED);
    if (override > 0)
        return override;
    int count = __atomic_load_n(&s_CachedProcessorCount, __ATOMIC_RELAXED);
    if (count == 0)
    {
        count = QueryProcessorCount();
        __atomic_store_n(&s_CachedProcessorCount, count, __ATOMIC_RELAXED);
    }
    return count;
}

void SetProcessorCountOverride(int count)
{
    __atomic_store_n(&s_ProcessorCountOverride, count > 0 ? count : 0, __ATOMIC_RELAXED);
}

bool ProcessorHasAvx2()
{
    static const bool s_HasAvx2 = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return s_HasAvx2;
}
