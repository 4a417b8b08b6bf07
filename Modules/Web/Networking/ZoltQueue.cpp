/*
 * Keeps all nodes in one linked list: reusable nodes from m_First, then the consumer's dummy at
 * m_Head, then the waiting elements up to m_Tail. The producer appends at the tail and takes used
 * nodes from the front, while the consumer only moves m_Head forward. Release stores on the next
 * pointers and on m_Head, paired with acquire loads, hand nodes from one thread to the other
 * without a lock.
 */
#include "Modules/Web/Networking/ZoltQueue.h"

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

void* ZoltQueue::AllocateNode(size_t size)
{
    return AllocateMemory(size, 16, kMemZolt, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}

ZoltQueue::ZoltQueue(AllocateNodeFunction allocate)
    : m_Allocate(allocate), m_First(nullptr), m_ReuseEnd(nullptr), m_Count(0), m_AllocatedNodes(0), m_Tail(nullptr),
      m_Head(nullptr)
{
    // A queue without its first dummy node refuses every element.
    Node* dummy = TakeNode();
    if (dummy == nullptr)
        return;
    dummy->next.store(nullptr, std::memory_order_relaxed);
    dummy->element = nullptr;
    m_First = m_ReuseEnd = m_Tail = dummy;
    m_Head.store(dummy, std::memory_order_relaxed);
}

ZoltQueue::~ZoltQueue()
{
    // Walking from m_First reaches reusable nodes, the dummy and waiting ones alike. Both threads
    // must be finished by now, and the elements themselves are not freed.
    Node* node = m_First;
    while (node != nullptr)
    {
        Node* next = node->next.load(std::memory_order_relaxed);
        node->~Node();
        FreeMemory(node, kMemZolt);
        node = next;
    }
}

ZoltQueue::Node* ZoltQueue::TakeNode()
{
    // Nodes before the remembered head can be taken without touching the atomic the consumer
    // writes.
    if (m_First != m_ReuseEnd)
    {
        Node* node = m_First;
        m_First = node->next.load(std::memory_order_relaxed);
        return node;
    }
    // The acquire pairs with the release in Pop, so the consumer has finished reading a node
    // before it is overwritten here.
    m_ReuseEnd = m_Head.load(std::memory_order_acquire);
    if (m_First != m_ReuseEnd)
    {
        Node* node = m_First;
        m_First = node->next.load(std::memory_order_relaxed);
        return node;
    }
    void* memory = m_Allocate(sizeof(Node));
    if (memory == nullptr)
        return nullptr;
    ++m_AllocatedNodes;
    return new (memory) Node();
}

bool ZoltQueue::Push(void* element)
{
    if (m_Tail == nullptr)
        return false;
    Node* node = TakeNode();
    if (node == nullptr)
        return false;
    node->next.store(nullptr, std::memory_order_relaxed);
    node->element = element;
    // Counted before the node is published, so the consumer's matching decrement cannot come first
    // and make the count negative.
    m_Count.fetch_add(1, std::memory_order_relaxed);
    // This release store publishes the node: the consumer that sees the pointer also sees the
    // element written above.
    m_Tail->next.store(node, std::memory_order_release);
    m_Tail = node;
    return true;
}

void* ZoltQueue::Pop()
{
    Node* head = m_Head.load(std::memory_order_relaxed);
    if (head == nullptr)
        return nullptr;
    Node* next = head->next.load(std::memory_order_acquire);
    if (next == nullptr)
        return nullptr;
    // The element sits in the node after the dummy; that node becomes the new dummy, and the old
    // one is free for the producer once m_Head moves.
    void* element = next->element;
    m_Head.store(next, std::memory_order_release);
    m_Count.fetch_sub(1, std::memory_order_relaxed);
    return element;
}
