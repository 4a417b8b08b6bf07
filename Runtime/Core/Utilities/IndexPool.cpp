// A free entry holds the index of the next free entry in its low 24 bits; an
// allocated one holds its own index. The generation stays across release, so
// a released handle no longer equals its entry.
#include "Runtime/Core/Utilities/IndexPool.h"

#include "Runtime/Core/Log/LogMessage.h"

IndexPool::IndexPool(MemoryLabel label) : m_Entries(label), m_FreeHead(1)
{
    m_Entries.push_back(0x00FFFFFFu);
}

uint32_t IndexPool::Allocate()
{
    uint32_t i = m_FreeHead;
    if (i > m_Entries.size() || m_Entries.empty())
    {
        ErrorString("IndexPool: allocation from a cleared pool");
        return kInvalidHandle;
    }
    if (i == m_Entries.size())
    {
        // Index 0xFFFFFF is the end-of-list mark of entry 0 and cannot be handed out.
        if (i >= kIndexMask)
        {
            ErrorString("IndexPool: out of indices");
            return kInvalidHandle;
        }
        m_Entries.push_back(i + 1);
    }
    uint32_t entry = m_Entries[i];
    m_FreeHead = entry & kIndexMask;
    uint32_t generation = ((entry >> kGenerationShift) + 1) & 0xFF;
    m_Entries[i] = i | (generation << kGenerationShift);
    return m_Entries[i];
}

void IndexPool::Release(uint32_t handleOrIndex)
{
    uint32_t index = handleOrIndex & kIndexMask;
    bool isBareIndex = (handleOrIndex >> kGenerationShift) == 0;
    if (!IsAllocatedIndex(index) || (!isBareIndex && m_Entries[index] != handleOrIndex))
    {
        ErrorString("IndexPool: released an index that is not allocated");
        return;
    }
    uint32_t generation = m_Entries[index] & ~uint32_t(kIndexMask);
    m_Entries[index] = m_FreeHead | generation;
    m_FreeHead = index;
}

bool IndexPool::IsValid(uint32_t handle) const
{
    uint32_t index = handle & kIndexMask;
    return index < m_Entries.size() && m_Entries[index] == handle;
}

void IndexPool::ReleaseAll()
{
    for (uint32_t i = 1; i < m_Entries.size(); ++i)
        if ((m_Entries[i] & kIndexMask) == i)
            Release(i);
}

void IndexPool::Clear()
{
    m_Entries.clear_dealloc();
    m_FreeHead = 0xFFFFFFFFu;
}
