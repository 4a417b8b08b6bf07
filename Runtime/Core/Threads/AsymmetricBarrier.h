#pragma once
// A pair of barriers for a protocol where one side runs often and the other
// rarely: the frequent side pays only a compiler barrier, the rare side makes
// every running thread of the process pass a full barrier (a system call).
// Where the system has no such call, both sides are full barriers.
//
// The guarantee is that of two full barriers: when a thread stores A, passes
// the light barrier and loads B, and another stores B, passes the heavy one
// and loads A, at least one of them sees the other's store.

// Whether the heavy side works without full barriers on the light one. Asks
// the system (once per process); false under ThreadSanitizer, which does not
// see the system call's barrier.
bool AsymmetricBarrierAvailable();

// A caller that chose the light form (available == true) must pair it with the
// heavy one; a caller that did not uses full barriers on both sides.
inline void AsymmetricLightBarrier(bool available)
{
    if (available)
        __atomic_signal_fence(__ATOMIC_SEQ_CST);
    else
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

void AsymmetricHeavyBarrier(bool available);
