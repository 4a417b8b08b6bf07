// The command queue's storage.
#include "Runtime/Graphics/Procedural/SubstanceCommands.h"

#include <utility>

#include "Runtime/Core/Memory/MemoryManager.h"

// Growth reallocates one raw block, so a pointer or reference into the queue lasts only until the
// next Push. Destruction and Reset don't follow the pointers inside commands.
SubstanceCommandQueue::~SubstanceCommandQueue()
{
    ENGINE_FREE(kMemSubstance, m_Data);
}

void SubstanceCommandQueue::Push(const SubstanceCommand& command)
{
    if (m_Count == m_Capacity)
    {
        const uint32_t capacity = m_Capacity == 0 ? 1 : m_Capacity * 2;
        m_Data =
            static_cast<SubstanceCommand*>(ENGINE_REALLOC(kMemSubstance, m_Data, sizeof(SubstanceCommand) * capacity));
        m_Capacity = capacity;
    }
    m_Data[m_Count++] = command;
}

void SubstanceCommandQueue::Reset()
{
    m_Count = 0;
    // A block of 32 or fewer commands stays for reuse; one that doubled to 64 is given back.
    if (m_Capacity > 32)
    {
        ENGINE_FREE(kMemSubstance, m_Data);
        m_Data = nullptr;
        m_Capacity = 0;
    }
}

void SubstanceCommandQueue::Swap(SubstanceCommandQueue& other)
{
    std::swap(m_Data, other.m_Data);
    std::swap(m_Count, other.m_Count);
    std::swap(m_Capacity, other.m_Capacity);
}
