// The handle node pools.
#include "Modules/Animation/Director/DirectorHandles.h"

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicStack.h"

HandleNodePool::HandleNodePool() : m_Free(AtomicStack::Create()) {}

HandleNodePool::~HandleNodePool()
{
    while (AtomicNode* node = m_Free->Pop())
        EngineDelete(static_cast<HandleNode*>(node), kMemDirector);
    AtomicStack::Destroy(m_Free);
}

void HandleNodePool::Preallocate(int32_t count, uint32_t version)
{
    for (int32_t i = 0; i < count; ++i)
    {
        HandleNode* node = EngineNew<HandleNode>(kMemDirector);
        node->m_Version = version;
        m_Free->Push(node);
    }
}

HandleNode* HandleNodePool::Acquire(void* target)
{
    HandleNode* node = static_cast<HandleNode*>(m_Free->Pop());
    if (node == nullptr)
        node = EngineNew<HandleNode>(kMemDirector);
    // The version is left as it is. A node released at version 10 comes back with 11, so new
    // handles take 11 and old ones holding 10 stay invalid.
    node->m_Target = target;
    return node;
}

void HandleNodePool::Release(HandleNode* node)
{
    if (node == nullptr)
        return;
    // The push must come last, because from then on another thread may acquire the node. The
    // release increment pairs with the acquire load in IsValid.
    node->m_Target = nullptr;
    __atomic_add_fetch(&node->m_Version, 1u, __ATOMIC_RELEASE);
    m_Free->Push(node);
}
