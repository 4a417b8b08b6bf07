// Lock-free multi-producer, multi-consumer queue with a rotating dummy node.
#include "Runtime/Core/Threads/AtomicQueue.h"

#include <new>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicStack.h"

AtomicQueue* AtomicQueue::Create(MemoryLabel label)
{
    void* memory = ENGINE_MALLOC_ALIGNED(label, sizeof(AtomicQueue), 16);
    AtomicNode* dummy = static_cast<AtomicNode*>(ENGINE_MALLOC_ALIGNED(label, sizeof(AtomicNode), 16));
    if (memory == nullptr || dummy == nullptr)
    {
        ENGINE_FREE(label, memory);
        ENGINE_FREE(label, dummy);
        return nullptr;
    }
    AtomicQueue* queue = new (memory) AtomicQueue();
    dummy->Link(nullptr);
    AtomicStoreTagged(&queue->m_Head, AtomicTaggedPointer{dummy, 0});
    __atomic_store_n(&queue->m_Tail, dummy, __ATOMIC_RELEASE);
    queue->m_Label = label;
    return queue;
}

void AtomicQueue::Destroy(AtomicQueue* queue, MemoryLabel label)
{
    if (queue == nullptr)
        return;
    const MemoryLabel nodeLabel = queue->m_Label;
    ENGINE_FREE(nodeLabel, DestroyKeepingNode(queue, label));
}

AtomicNode* AtomicQueue::DestroyKeepingNode(AtomicQueue* queue, MemoryLabel label)
{
    if (queue == nullptr)
        return nullptr;
    // Nodes rotate, so the dummy is whatever node the tail points to once the queue is empty.
    AssertMsg(queue->IsEmpty(), "AtomicQueue destroyed while it still holds elements");
    AtomicNode* dummy = __atomic_load_n(&queue->m_Tail, __ATOMIC_ACQUIRE);
    ENGINE_FREE(label, queue);
    return dummy;
}

bool AtomicQueue::IsEmpty() const
{
    // The head's link tells only while it is still the head: a consumer may have
    // taken it meanwhile and the node been relinked elsewhere.
    // Plain reads: the tag moves on with every change of the head, so an
    // unchanged tag read after the link proves the pair and the link belonged together.
    AtomicTaggedPointer head = LoadTaggedForSwap(&m_Head);
    for (;;)
    {
        const bool empty = __atomic_load_n(&static_cast<AtomicNode*>(head.pointer)->_next, __ATOMIC_ACQUIRE) == nullptr;
        const AtomicTaggedPointer current = LoadTaggedForSwap(&m_Head);
        if (current.tag == head.tag)
            return empty;
        head = current;
    }
}

void AtomicQueue::Enqueue(AtomicNode* node)
{
    EnqueueChain(node, node);
}

void AtomicQueue::EnqueueChain(AtomicNode* first, AtomicNode* last)
{
    last->Link(nullptr);
    AtomicNode* previous = __atomic_exchange_n(&m_Tail, last, __ATOMIC_ACQ_REL);
    __atomic_store_n(&previous->_next, first, __ATOMIC_RELEASE);
}

AtomicNode* AtomicQueue::Dequeue()
{
    void* payload[3];
    AtomicTaggedPointer head = LoadTaggedForSwap(&m_Head);
    for (;;)
    {
        AtomicNode* dummy = static_cast<AtomicNode*>(head.pointer);
        AtomicNode* next = __atomic_load_n(&dummy->_next, __ATOMIC_ACQUIRE);
        if (next == nullptr)
        {
            // Empty only if the dummy was still the head when its link was read:
            // a node another consumer took meanwhile may have been relinked anywhere.
            const AtomicTaggedPointer current = LoadTaggedForSwap(&m_Head);
            if (current.tag == head.tag)
                return nullptr;
            head = current;
            continue;
        }
        // Another consumer may already own next and overwrite its payload; the
        // copy is only kept when the swap proves the head did not move.
        for (int i = 0; i < 3; ++i)
            payload[i] = __atomic_load_n(&next->data[i], __ATOMIC_RELAXED);
        if (AtomicCompareExchangeTagged(&m_Head, head, AtomicTaggedPointer{next, head.tag + 1}))
        {
            // A consumer that lost the swap above may still be reading this
            // node's payload from when it was the element.
            for (int i = 0; i < 3; ++i)
                __atomic_store_n(&dummy->data[i], payload[i], __ATOMIC_RELAXED);
            return dummy;
        }
    }
}
