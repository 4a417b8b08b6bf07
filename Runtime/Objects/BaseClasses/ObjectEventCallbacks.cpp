// Event callbacks on objects: nodes from the shared "EventManager" pool, a
// reference count per node so that callbacks may unlink themselves or others
// while a walk runs. Main thread only; only the counts are atomic.
#include <atomic>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Utilities/FixedSizeBlockPool.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/BaseClasses/ObjectEventCallbackPool.h"

struct ObjectEventCallbackNode
{
    void* userData;
    ObjectEventCallbackNode* next;
    ObjectEventCallback callback;
    // 1 while registered; a walk holds one more.
    std::atomic<int32_t> referenceCount;
};
static_assert(sizeof(ObjectEventCallbackNode) == 32, "event-callback nodes are 32-byte pool blocks");

namespace
{
struct EventCallbackPool : FixedSizeBlockPool
{
    EventCallbackPool() : FixedSizeBlockPool(kMemManager, "EventManager", sizeof(ObjectEventCallbackNode), 4096) {}
};
} // namespace

// Created by the start-up hooks, before any object exists.
static RuntimeStatic<EventCallbackPool> s_EventCallbackPool("Objects", "EventManager",
                                                            RuntimeStaticBase::kCreateAtInitialize);

static void DropReference(ObjectEventCallbackNode* node)
{
    if (node->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        node->~ObjectEventCallbackNode();
        s_EventCallbackPool->Deallocate(node);
    }
}

void Object::AddEventCallback(Object* object, ObjectEventCallback callback, void* userData)
{
    EventCallbackPool* pool = s_EventCallbackPool.Get();
    AssertMsg(pool != nullptr, "Event callbacks are added before the engine's start-up hooks ran");
    if (pool == nullptr || object == nullptr)
        return;
    void* memory = pool->Allocate();
    if (memory == nullptr)
        return;
    ObjectEventCallbackNode* node = new (memory) ObjectEventCallbackNode();
    node->userData = userData;
    node->callback = callback;
    node->referenceCount.store(1, std::memory_order_relaxed);
    node->next = object->m_EventCallbacks;
    object->m_EventCallbacks = node;
}

void Object::RemoveEventCallback(Object* object, ObjectEventCallback callback, void* userData)
{
    if (object == nullptr)
        return;
    for (ObjectEventCallbackNode** link = &object->m_EventCallbacks; *link != nullptr; link = &(*link)->next)
    {
        ObjectEventCallbackNode* node = *link;
        if (node->callback == callback && node->userData == userData)
        {
            // The node keeps its next pointer: a walk standing on it goes on from there.
            *link = node->next;
            DropReference(node);
            return;
        }
    }
}

bool Object::HasEventCallback(const Object* object, ObjectEventCallback callback, void* userData)
{
    if (object == nullptr)
        return false;
    for (const ObjectEventCallbackNode* node = object->m_EventCallbacks; node != nullptr; node = node->next)
    {
        if (node->callback == callback && node->userData == userData)
            return true;
    }
    return false;
}

void Object::InvokeEventCallbacks(Object* object, int32_t eventKind)
{
    if (object == nullptr || object->m_EventCallbacks == nullptr)
        return;

    // The walk visits the nodes of the list as it is now. Following next pointers
    // as it goes would miss a node that a callback unlinked further down, and
    // that node's walk reference would never be dropped.
    size_t count = 0;
    for (ObjectEventCallbackNode* node = object->m_EventCallbacks; node != nullptr; node = node->next)
        ++count;
    enum
    {
        kInlineNodes = 16
    };
    ObjectEventCallbackNode* inlineNodes[kInlineNodes];
    dynamic_array<ObjectEventCallbackNode*> heapNodes(kMemTempAlloc);
    ObjectEventCallbackNode** nodes = inlineNodes;
    if (count > kInlineNodes)
    {
        heapNodes.resize(count);
        nodes = heapNodes.data();
    }
    size_t index = 0;
    for (ObjectEventCallbackNode* node = object->m_EventCallbacks; node != nullptr; node = node->next)
    {
        node->referenceCount.fetch_add(1, std::memory_order_acq_rel);
        nodes[index++] = node;
    }

    for (size_t i = 0; i < count; ++i)
    {
        ObjectEventCallbackNode* node = nodes[i];
        // Above 1: still registered; an unlinked node holds only the walk's reference.
        if (node->referenceCount.load(std::memory_order_acquire) > 1)
            node->callback(node->userData, object, eventKind);
        DropReference(node);
    }
}

void Object::ReleaseEventCallbackList()
{
    ObjectEventCallbackNode* node = m_EventCallbacks;
    m_EventCallbacks = nullptr;
    while (node != nullptr)
    {
        ObjectEventCallbackNode* next = node->next;
        DropReference(node);
        node = next;
    }
}

bool IsEventCallbackPoolCreated()
{
    return s_EventCallbackPool.Get() != nullptr;
}

bool CreateEventCallbackPoolIfMissing()
{
    if (s_EventCallbackPool.Get() != nullptr)
        return false;
    RuntimeStaticBase::InitializeHook(&s_EventCallbackPool);
    return s_EventCallbackPool.Get() != nullptr;
}

void DestroyEventCallbackPool()
{
    RuntimeStaticBase::CleanupHook(&s_EventCallbackPool);
}

size_t GetEventCallbackPoolAllocatedBlockCount()
{
    EventCallbackPool* pool = s_EventCallbackPool.Get();
    return pool != nullptr ? pool->GetAllocatedBlockCount() : 0;
}
