#pragma once
// A lock-free FIFO for any number of producers and consumers, built on a dummy
// node. Dequeue copies the element's payload into the old dummy and hands that
// node out: the enqueued node stays inside as the new dummy, so a consumer that
// tracks "its" node elsewhere must repoint it to the node Dequeue returned.
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/AtomicTaggedPointer.h"

class alignas(16) AtomicQueue
{
public:
    // The queue and its dummy node are allocated 16-aligned under the label.
    static AtomicQueue* Create(MemoryLabel label);
    // The queue must be empty: frees the dummy node under the queue's label, then
    // the queue object under the given one.
    static void Destroy(AtomicQueue* queue, MemoryLabel label);
    // Destroy, but the dummy node goes to the caller instead of being freed:
    // where nodes travel between queues, a consumer of another queue that read
    // it while it was an element there may still be reading it.
    static AtomicNode* DestroyKeepingNode(AtomicQueue* queue, MemoryLabel label);

    bool IsEmpty() const;
    void Enqueue(AtomicNode* node);
    // Appends a chain already linked from first to last.
    void EnqueueChain(AtomicNode* first, AtomicNode* last);
    // The oldest element's payload in a node the caller now owns, or null.
    AtomicNode* Dequeue();

    MemoryLabel GetMemoryLabel() const { return m_Label; }

private:
    AtomicQueue() = default;

    volatile AtomicTaggedPointer m_Head;
    AtomicNode* volatile m_Tail;
    MemoryLabel m_Label;
};

inline AtomicQueue* CreateAtomicQueue(MemoryLabel label)
{
    return AtomicQueue::Create(label);
}
inline void DestroyAtomicQueue(AtomicQueue* queue, MemoryLabel label)
{
    AtomicQueue::Destroy(queue, label);
}
