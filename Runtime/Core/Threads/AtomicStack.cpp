// Lock-free stack over the tagged 128-bit compare-and-swap.
#include "Runtime/Core/Threads/AtomicStack.h"

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

// Keeps nodes in a chain whose top pointer and tag are replaced together. Pushing and popping read
// the top, prepare its successor and repeat the swap until no other thread changed it in between;
// a failed swap reloads the local copy, so the loops never reread it themselves.
AtomicStack* AtomicStack::Create()
{
    void* memory = ENGINE_MALLOC_ALIGNED(kMemThread, sizeof(AtomicStack), 16);
    if (memory == nullptr)
        return nullptr;
    AtomicStack* stack = new (memory) AtomicStack();
    AtomicStoreTagged(&stack->m_Top, AtomicTaggedPointer{nullptr, 0});
    return stack;
}

void AtomicStack::Destroy(AtomicStack* stack)
{
    ENGINE_FREE(kMemThread, stack);
}

bool AtomicStack::IsEmpty() const
{
    return __atomic_load_n(&m_Top.pointer, __ATOMIC_ACQUIRE) == nullptr;
}

void AtomicStack::Push(AtomicNode* node)
{
    PushAll(node, node);
}

void AtomicStack::PushAll(AtomicNode* first, AtomicNode* last)
{
    AtomicTaggedPointer top = LoadTaggedForSwap(&m_Top);
    do
    {
        // Redone on each retry because top may have changed, and done before the swap, which makes
        // the chain visible to other threads.
        last->Link(static_cast<AtomicNode*>(top.pointer));
    } while (!AtomicCompareExchangeTagged(&m_Top, top, AtomicTaggedPointer{first, top.tag + 1}));
}

AtomicNode* AtomicStack::Pop()
{
    AtomicTaggedPointer top = LoadTaggedForSwap(&m_Top);
    for (;;)
    {
        AtomicNode* node = static_cast<AtomicNode*>(top.pointer);
        if (node == nullptr)
            return nullptr;
        // The node may be popped and relinked by another thread meanwhile; then
        // the tag has moved on and the swap below fails.
        if (AtomicCompareExchangeTagged(&m_Top, top, AtomicTaggedPointer{node->Next(), top.tag + 1}))
            return node;
    }
}

AtomicNode* AtomicStack::PopAll()
{
    AtomicTaggedPointer top = LoadTaggedForSwap(&m_Top);
    while (!AtomicCompareExchangeTagged(&m_Top, top, AtomicTaggedPointer{nullptr, top.tag + 1}))
    {
    }
    // A successful swap leaves the replaced pair in top, so this is exactly the chain that was
    // detached.
    return static_cast<AtomicNode*>(top.pointer);
}
