// Process-wide barrier through membarrier(2), for protocols with a cheap side.
#include "Runtime/Core/Threads/AsymmetricBarrier.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

static long Membarrier(int command)
{
    return syscall(SYS_membarrier, command, 0, 0);
}

static bool RegisterExpeditedBarrier()
{
#if defined(__SANITIZE_THREAD__)
    return false;
#else
    const long supported = Membarrier(MEMBARRIER_CMD_QUERY);
    if (supported < 0 || (supported & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0)
        return false;
    // The expedited form must be registered before its first use, and is then
    // checked once more so that a failure shows here rather than on the rare side.
    return Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0 &&
           Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0;
#endif
}

bool AsymmetricBarrierAvailable()
{
    static const bool available = RegisterExpeditedBarrier();
    return available;
}

void AsymmetricHeavyBarrier(bool available)
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    // Registered and probed when `available` was obtained: it cannot fail later.
    if (available)
        Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}
