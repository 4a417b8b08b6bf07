#pragma once
// A lock-free LIFO of caller-owned nodes. The head and a tag are swapped as one
// 128-bit value, so a node popped and pushed again meanwhile cannot corrupt it.
// Nodes must stay allocated while another thread may still read their next pointer.
#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/AtomicTaggedPointer.h"

// Reads a tagged word without a locked instruction, for a swap to follow: tag
// first, so a pointer read after it belongs to the same or a later state, whose
// larger tag makes the swap fail. Pollers of an empty stack or queue then leave
// its cache line with the threads that change it.
inline AtomicTaggedPointer LoadTaggedForSwap(const volatile AtomicTaggedPointer* target)
{
    AtomicTaggedPointer value;
    value.tag = __atomic_load_n(&target->tag, __ATOMIC_ACQUIRE);
    value.pointer = __atomic_load_n(&target->pointer, __ATOMIC_ACQUIRE);
    AnnotateTaggedAcquire(target);
    return value;
}

class alignas(16) AtomicStack
{
public:
    // Allocated 16-aligned under the Thread label.
    static AtomicStack* Create();
    // Frees the stack object only; nodes still on it are not touched.
    static void Destroy(AtomicStack* stack);

    bool IsEmpty() const;
    void Push(AtomicNode* node);
    // Pushes a chain already linked from first to last in one step.
    void PushAll(AtomicNode* first, AtomicNode* last);
    AtomicNode* Pop();
    // Takes the whole chain (null when empty); the tag advances even then.
    AtomicNode* PopAll();

    // For tests and diagnostics.
    uint64_t GetTag() const { return AtomicLoadTagged(&m_Top).tag; }

private:
    AtomicStack() = default;

    volatile AtomicTaggedPointer m_Top;
};
