#pragma once
// A pointer with a 64-bit tag, changed as one 128-bit value. Every successful
// change bumps the tag, so a compare-and-swap that raced with a pop and push of
// the same pointer fails (ABA protection). Used by the lock-free stack and queue
// and by the job groups' state word.
#include <cstdint>

struct alignas(16) AtomicTaggedPointer
{
    void* pointer;
    uint64_t tag;
};

static_assert(sizeof(AtomicTaggedPointer) == 16, "double-width compare-and-swap needs 16 bytes");

// ThreadSanitizer cannot see into the inline assembly below, so in its build
// the swap tells it about the ordering it provides: release before, acquire
// after, on the word's address. Readers that load only the tag with a plain
// atomic call AnnotateTaggedAcquire on the same address.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
inline void AnnotateTaggedAcquire(const volatile AtomicTaggedPointer* target)
{
    __tsan_acquire(const_cast<AtomicTaggedPointer*>(target));
}
inline void AnnotateTaggedRelease(const volatile AtomicTaggedPointer* target)
{
    __tsan_release(const_cast<AtomicTaggedPointer*>(target));
}
#else
inline void AnnotateTaggedAcquire(const volatile AtomicTaggedPointer*) {}
inline void AnnotateTaggedRelease(const volatile AtomicTaggedPointer*) {}
#endif

// Full barrier. When *target equals expected, stores desired and returns true;
// otherwise loads the current value into expected and returns false.
inline bool AtomicCompareExchangeTagged(volatile AtomicTaggedPointer* target, AtomicTaggedPointer& expected,
                                        AtomicTaggedPointer desired)
{
#if defined(__x86_64__)
    bool exchanged;
    AnnotateTaggedRelease(target);
    __asm__ __volatile__("lock cmpxchg16b %1"
                         : "=@ccz"(exchanged), "+m"(*target), "+a"(expected.pointer), "+d"(expected.tag)
                         : "b"(desired.pointer), "c"(desired.tag)
                         : "memory");
    AnnotateTaggedAcquire(target);
    return exchanged;
#else
    unsigned __int128* word = reinterpret_cast<unsigned __int128*>(const_cast<AtomicTaggedPointer*>(target));
    unsigned __int128 expectedWord, desiredWord;
    __builtin_memcpy(&expectedWord, &expected, 16);
    __builtin_memcpy(&desiredWord, &desired, 16);
    unsigned __int128 previous = __sync_val_compare_and_swap(word, expectedWord, desiredWord);
    bool exchanged = previous == expectedWord;
    __builtin_memcpy(&expected, &previous, 16);
    return exchanged;
#endif
}

// Reads both words as one value (acquire; on x86-64 a compare-and-swap that
// stores back what it found).
inline AtomicTaggedPointer AtomicLoadTagged(const volatile AtomicTaggedPointer* target)
{
    AtomicTaggedPointer value = {nullptr, 0};
    AtomicCompareExchangeTagged(const_cast<volatile AtomicTaggedPointer*>(target), value, value);
    return value;
}

// Replaces both words as one value (release).
inline void AtomicStoreTagged(volatile AtomicTaggedPointer* target, AtomicTaggedPointer desired)
{
    AtomicTaggedPointer expected = {nullptr, 0};
    while (!AtomicCompareExchangeTagged(target, expected, desired))
    {
    }
}
