// The pooled port records.
#include "Modules/Animation/Director/PlayableConnections.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicStack.h"

#include <new>

// Keeps port records in one free stack per capacity level, so that playables reuse them instead of
// allocating. A record is taken with Acquire, swapped for a larger one by Grow and returned by
// Release to the stack of its own level. An Acquire that finds its stack empty creates a record
// and sets a flag, which makes the next Refill stock the empty levels.
static int32_t CapacityOfLevel(int32_t level)
{
    return 4 << level;
}

PlayableConnectionsPool::PlayableConnectionsPool()
{
    for (AtomicStack*& stack : m_Free)
        stack = AtomicStack::Create();
}

PlayableConnectionsPool::~PlayableConnectionsPool()
{
    for (AtomicStack* stack : m_Free)
    {
        // Reaches just the records lying on the stacks, so those in use have to be released before
        // the pool goes.
        while (AtomicNode* node = stack->Pop())
        {
            PlayableConnections* record = static_cast<PlayableConnections*>(node);
            record->~PlayableConnections();
            FreeMemory(record, kMemDirector);
        }
        AtomicStack::Destroy(stack);
    }
}

// The record and the room of both its sides in one block, so that a walk down the tree finds a
// playable's ports beside its record. A side that outgrows its room moves to a buffer of its own.
PlayableConnections* PlayableConnectionsPool::Create(int32_t level)
{
    const size_t capacity = size_t(CapacityOfLevel(level));
    // Rounds the record's size up to the port alignment, so the ports can follow it directly. At
    // level 0, ports 0 to 3 are the inputs' room and 4 to 7 the outputs'.
    const size_t recordSize = (sizeof(PlayableConnections) + alignof(PlayablePort) - 1) & ~(alignof(PlayablePort) - 1);
    void* block = AllocateMemory(recordSize + 2 * capacity * sizeof(PlayablePort), 16, kMemDirector, 0, "", __LINE__);
    PlayableConnections* record = new (block) PlayableConnections();
    PlayablePort* ports = reinterpret_cast<PlayablePort*>(static_cast<char*>(block) + recordSize);
    record->m_Level = level;
    record->m_Inputs.assign_external(ports, ports + capacity);
    record->m_Outputs.assign_external(ports + capacity, ports + 2 * capacity);
    // Drops the size to zero but keeps the room just assigned.
    record->m_Inputs.clear();
    record->m_Outputs.clear();
    m_Created[level].fetch_add(1, std::memory_order_relaxed);
    return record;
}

PlayableConnections* PlayableConnectionsPool::Acquire(int32_t level)
{
    PlayableConnections* record = static_cast<PlayableConnections*>(m_Free[level]->Pop());
    if (record == nullptr)
    {
        record = Create(level);
        m_Grow.store(1, std::memory_order_relaxed);
    }
    m_InUse[level].fetch_add(1, std::memory_order_relaxed);
    // A reused record still holds its last owner's ports, as Release does not clear them.
    record->m_Inputs.clear();
    record->m_Outputs.clear();
    return record;
}

void PlayableConnectionsPool::Release(PlayableConnections* record)
{
    if (record == nullptr)
        return;
    m_InUse[record->m_Level].fetch_sub(1, std::memory_order_relaxed);
    m_Free[record->m_Level]->Push(record);
}

void PlayableConnectionsPool::Grow(PlayableConnections*& record)
{
    if (record->m_Level + 1 < kLevelCount)
    {
        // Copies ports with their weights before the old record is released, since another
        // playable may take it afterwards. The caller's pointer is replaced.
        PlayableConnections* larger = Acquire(record->m_Level + 1);
        larger->m_Inputs.assign(record->m_Inputs.begin(), record->m_Inputs.end());
        larger->m_Outputs.assign(record->m_Outputs.begin(), record->m_Outputs.end());
        Release(record);
        record = larger;
        return;
    }
    // At the top level the record stays and its sides get more room of their own.
    record->m_Inputs.reserve(record->m_Inputs.capacity() * 2);
    record->m_Outputs.reserve(record->m_Outputs.capacity() * 2);
}

void PlayableConnectionsPool::Refill()
{
    if (m_Grow.load(std::memory_order_relaxed) == 0)
        return;
    for (int32_t level = 0; level < kLevelCount; ++level)
    {
        const int32_t created = m_Created[level].load(std::memory_order_relaxed);
        if (created == 0 || !m_Free[level]->IsEmpty())
            continue;
        // Rounds down: 5 created with a factor of 0.5 would add 2. Records added here count as
        // created too, so later refills grow with them.
        const int32_t count = int32_t(float(created) * m_RefillFactor);
        for (int32_t i = 0; i < count; ++i)
            m_Free[level]->Push(Create(level));
    }
    m_Grow.store(0, std::memory_order_relaxed);
}
