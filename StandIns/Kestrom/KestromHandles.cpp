// The two handle tables.
#include "StandIns/Kestrom/KestromHandles.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "StandIns/Kestrom/KestromGC.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
// Hands out 32-bit handles from two tables, one strong and one weak, and turns them back into
// objects. Bit 0 picks the table, bits 1 to 20 hold the slot index and bits 21 to 31 the slot's
// generation: strong slot 1 first gives handle 2, and after a free and reuse 2097154. The public
// functions route by the weak bit, and each table does its work under its own lock. Freeing raises
// the generation, so Find refuses handles from the earlier use.
enum : uint32_t
{
    kWeakBit = 1u,
    kIndexShift = 1,
    kIndexBits = 20,
    kIndexMask = (1u << kIndexBits) - 1,
    kGenerationShift = kIndexShift + kIndexBits,
    kGenerationMask = 0x7FF,
    kChunkSlots = 1024,
    kMaxChunks = (kIndexMask + 1) / kChunkSlots,
};

class HandleTable
{
public:
    explicit HandleTable(bool weak) : m_Weak(weak) {}

    uint32_t New(KestromObject* object)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        uint32_t index;
        if (!m_Free.empty())
        {
            // The slot freed last is reused first; Free has already moved its generation on.
            index = m_Free.back();
            m_Free.pop_back();
        }
        else
        {
            // Index 0 stays unused so that handle 0 is never valid.
            index = m_Count == 0 ? 1 : m_Count;
            // Index 1024 is the first to need a second chunk, as 1024 / 1024 = 1. When no chunk
            // can be added the caller gets 0, the invalid handle.
            if (index / kChunkSlots >= m_Chunks.size() && !AddChunk())
                return 0;
            m_Count = index + 1;
        }
        void** slot = Slot(index);
        *slot = object;
        // Asks the collector to null the slot when the object dies. A null target has nothing to
        // watch.
        if (m_Weak && object != nullptr)
            GC_GENERAL_REGISTER_DISAPPEARING_LINK(slot, object);
        m_InUse[index] = true;
        ++m_UsedCount;
        return (m_Generation[index] << kGenerationShift) | (index << kIndexShift) | (m_Weak ? kWeakBit : 0u);
    }

    KestromObject* Get(uint32_t handle)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        void** slot = Find(handle);
        if (slot == nullptr)
            return nullptr;
        // A strong slot keeps its object alive, so the table's lock is enough for the read.
        if (!m_Weak)
            return static_cast<KestromObject*>(*slot);
        // The collector clears the link under its own lock; reading under it never
        // hands out an object it has already judged unreachable.
        return static_cast<KestromObject*>(GC_call_with_alloc_lock(&ReadSlot, slot));
    }

    void Free(uint32_t handle)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        void** slot = Find(handle);
        if (slot == nullptr)
            return;
        const uint32_t index = (handle >> kIndexShift) & kIndexMask;
        // The link must go before the slot is reused, or the death of the old object would clear
        // the new target.
        if (m_Weak)
            GC_unregister_disappearing_link(slot);
        *slot = nullptr;
        m_InUse[index] = false;
        m_Generation[index] = (m_Generation[index] + 1) & kGenerationMask;
        m_Free.push_back(index);
        --m_UsedCount;
    }

    uint32_t CountInUse()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_UsedCount;
    }

private:
    static void* ReadSlot(void* slot) { return *static_cast<void**>(slot); }

    bool AddChunk()
    {
        if (m_Chunks.size() >= kMaxChunks)
            return false;
        const size_t bytes = kChunkSlots * sizeof(void*);
        // Strong slots are roots; weak slots must stay invisible to the marker.
        void* chunk = m_Weak ? calloc(1, bytes) : KestromAllocateRoots(bytes);
        if (chunk == nullptr)
            return false;
        // The vector may reallocate its list of chunk pointers, but the slots stay where they are,
        // which the registered link addresses depend on.
        m_Chunks.push_back(static_cast<void**>(chunk));
        m_Generation.resize(m_Chunks.size() * kChunkSlots, 0);
        m_InUse.resize(m_Chunks.size() * kChunkSlots, false);
        return true;
    }

    void** Slot(uint32_t index) { return &m_Chunks[index / kChunkSlots][index % kChunkSlots]; }

    // The caller must hold m_Lock. The returned slot pointer is null unless kind, index, use and
    // generation all match.
    void** Find(uint32_t handle)
    {
        if (((handle & kWeakBit) != 0) != m_Weak)
            return nullptr;
        const uint32_t index = (handle >> kIndexShift) & kIndexMask;
        const uint32_t generation = (handle >> kGenerationShift) & kGenerationMask;
        // The bound on m_Count comes before the two array reads and keeps them in range.
        if (index == 0 || index >= m_Count || !m_InUse[index] || m_Generation[index] != generation)
            return nullptr;
        return Slot(index);
    }

    const bool m_Weak;
    std::mutex m_Lock;
    std::vector<void**> m_Chunks;
    std::vector<uint32_t> m_Generation;
    std::vector<bool> m_InUse;
    std::vector<uint32_t> m_Free;
    // One past the highest index given out, or 0 before the first. It does not shrink; freed slots
    // go to m_Free.
    uint32_t m_Count = 0;
    uint32_t m_UsedCount = 0;
};

// The table is never destroyed, so handles can still be freed while static objects are being torn
// down at exit.
HandleTable& Strong()
{
    static HandleTable* table = new HandleTable(false);
    return *table;
}

HandleTable& Weak()
{
    static HandleTable* table = new HandleTable(true);
    return *table;
}
} // namespace

uint32_t KestromHandleNew(KestromObject* object)
{
    return Strong().New(object);
}

uint32_t KestromHandleNewWeak(KestromObject* object)
{
    // Weak chunks come from calloc, which does not start the collector, yet registering a link
    // needs it running. The strong table starts it through KestromAllocateRoots.
    KestromEnsureCollector();
    return Weak().New(object);
}

KestromObject* KestromHandleGetTarget(uint32_t handle)
{
    return (handle & kWeakBit) ? Weak().Get(handle) : Strong().Get(handle);
}

void KestromHandleFree(uint32_t handle)
{
    // Handle 0 has no weak bit, so it goes to the strong table, where Find refuses index 0 and
    // nothing happens.
    if (handle & kWeakBit)
        Weak().Free(handle);
    else
        Strong().Free(handle);
}

uint32_t KestromHandleCountInUse(bool weak)
{
    return weak ? Weak().CountInUse() : Strong().CountInUse();
}
