#pragma once
// Asks for the cache line at an address, for loops that will read memory found through memory
// (a record through a pointer) a few iterations later. Written out on x86: the compiler's own
// prefetch builtin was found dropped from such loops. Never faults, whatever the address.

inline void b2PrefetchLine(const void* address)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address);
#endif
}
