#pragma once
// Asks for the cache line at the address. Written out on x86: the compiler's own prefetch builtin
// was found dropped from the rigidbodies' write-back loop.

inline void Physics2DPrefetchLine(const void* address)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address);
#endif
}
