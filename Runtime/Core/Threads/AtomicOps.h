#pragma once
// The few atomics the engine uses for shared counters and flags, all with full
// barriers, under the names of the platform functions they stand in for, plus
// the processor's yield hint for busy-wait loops.
#include <cstdint>

// Adds amount and returns the new value.
inline int32_t OSAtomicAdd32Barrier(int32_t amount, volatile int32_t* value)
{
    return __atomic_add_fetch(value, amount, __ATOMIC_SEQ_CST);
}

// Stores newValue when *value equals oldValue; true when it did.
inline bool OSAtomicCompareAndSwap32Barrier(int32_t oldValue, int32_t newValue, volatile int32_t* value)
{
    return __atomic_compare_exchange_n(value, &oldValue, newValue, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

inline void OSMemoryBarrier()
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

// One yield hint to the processor; no system call.
inline void ProcessorYieldHint()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield" ::: "memory");
#endif
}
