#pragma once
// A single-producer, single-consumer queue of element pointers for the low-level networking layer's
// teardown. Nodes live under the layer's memory label; the producer reuses the nodes the consumer
// has passed and allocates only when none is free, so a failed allocation refuses the element
// instead of ending the process.
#include <atomic>
#include <cstddef>
#include <cstdint>

class ZoltQueue
{
public:
    // Gives 16-byte aligned memory or null; blocks are freed under the layer's label.
    typedef void* (*AllocateNodeFunction)(size_t size);
    static void* AllocateNode(size_t size);

    explicit ZoltQueue(AllocateNodeFunction allocate = &ZoltQueue::AllocateNode);
    ~ZoltQueue();
    ZoltQueue(const ZoltQueue&) = delete;
    ZoltQueue& operator=(const ZoltQueue&) = delete;

    // Producer thread only. False when no node could be had; the queue is then unchanged.
    bool Push(void* element);
    // Consumer thread only. The oldest element, or null when empty.
    void* Pop();

    int32_t GetCount() const { return m_Count.load(std::memory_order_relaxed); }
    int32_t GetAllocatedNodeCount() const { return m_AllocatedNodes; }

private:
    struct Node
    {
        std::atomic<Node*> next;
        void* element;
    };

    Node* TakeNode();

    AllocateNodeFunction m_Allocate;
    Node* m_First;    // oldest node, reusable once the consumer has moved past it
    Node* m_ReuseEnd; // the consumer's head as last seen by the producer
    std::atomic<int32_t> m_Count;
    int32_t m_AllocatedNodes;
    Node* m_Tail;
    std::atomic<Node*> m_Head; // the consumer's current dummy node
};
