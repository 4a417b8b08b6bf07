// Registration of hierarchy-event callbacks and the synchronous delivery of
// events to the elements that asked for them.
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/TempAllocation.h"

// Keeps a fixed table of event slots and hands each interested callback an array of the elements
// it asked for. A system first takes a slot number from RegisterSystem, then sets that slot's bit
// on single elements through SetSystemInterested. Delivery applies both filters: the slot's event
// mask decides whether a walk happens at all, the element's bit whether a record is written. The
// two public dispatch methods differ only in the walk they pass to the shared template, which
// finishes all callbacks before it returns. One instance sits behind a static pointer that the
// start-up and clean-up hooks set and reset.
TransformHierarchyChangeDispatch::TransformHierarchyChangeDispatch() : m_RegisteredSlots(0)
{
    for (Slot& slot : m_Slots)
        slot = Slot{0, nullptr};
}

TransformHierarchyChangeDispatch::System TransformHierarchyChangeDispatch::RegisterSystem(int32_t interestedEvents,
                                                                                          Callback* callback)
{
    for (int32_t slot = 0; slot < kMaxSystems; ++slot)
    {
        // A zero interest mask is what marks a slot as free, so a system has to register with at
        // least one event bit. The lowest free slot wins: with 0 and 2 taken, the next system gets
        // 1.
        if (m_Slots[slot].interestedEvents != 0)
            continue;
        m_Slots[slot] = Slot{interestedEvents, callback};
        m_RegisteredSlots |= 1u << slot;
        return slot;
    }
    ErrorString("TransformHierarchyChangeDispatch only supports up to 31 systems");
    return -1;
}

void TransformHierarchyChangeDispatch::UnregisterSystem(System* system)
{
    if (*system == -1)
        return;
    // Only the table entry is released; the bits in the elements' m_HierarchySystems keep their
    // values.
    m_RegisteredSlots &= ~(1u << *system);
    m_Slots[*system] = Slot{0, nullptr};
    *system = -1;
}

void TransformHierarchyChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, System system,
                                                           bool interested)
{
    // The system must be a slot number from 0 to 30, since -1 is no valid shift. System 3 gives
    // bit 8, which turns a mask of 1 into 9 and back.
    const uint32_t bit = 1u << system;
    uint32_t& mask = hierarchy.m_HierarchySystems[index];
    mask = interested ? (mask | bit) : (mask & ~bit);
}

bool TransformHierarchyChangeDispatch::IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t index,
                                                          System system)
{
    return (hierarchy.m_HierarchySystems[index] >> system) & 1u;
}

// One buffer serves every slot: it holds at most the walked elements.
template <typename Walk>
void TransformHierarchyChangeDispatch::Dispatch(uint32_t recordBound, int32_t events, const Walk& walk)
{
    bool anyInterested = false;
    // Checked up front so that an event nobody listens to costs neither a buffer nor a walk.
    for (const Slot& slot : m_Slots)
        anyInterested |= (slot.interestedEvents & events) != 0;
    if (!anyInterested)
        return;
    ENGINE_ALLOC_TEMP(records, TransformElement, recordBound);
    if (records == nullptr)
        return;
    // The table is read again for each slot, so a callback that registers or unregisters a later
    // slot affects the same dispatch.
    for (int32_t slot = 0; slot < kMaxSystems; ++slot)
    {
        if ((m_Slots[slot].interestedEvents & events) == 0)
            continue;
        // Each slot refills the buffer from the start, so a callback may use its records only
        // until it returns.
        uint32_t count = 0;
        const uint32_t bit = 1u << slot;
        walk(
            [&](TransformHierarchy& hierarchy, int32_t index)
            {
                if (hierarchy.m_HierarchySystems[index] & bit)
                    records[count++] = TransformElement{&hierarchy, index};
            });
        if (count > 0 && m_Slots[slot].callback != nullptr)
            m_Slots[slot].callback(records, count);
    }
}

void TransformHierarchyChangeDispatch::DispatchSubtree(TransformHierarchy& hierarchy, int32_t index, int32_t events)
{
    if (index < 0)
        return;
    // The size includes the element itself, and a subtree is one unbroken run of the chain, so
    // this many steps along m_Next visit exactly the subtree.
    const uint32_t count = hierarchy.m_SubtreeSizes[index];
    Dispatch(count, events,
             [&](const auto& visit)
             {
                 int32_t i = index;
                 for (uint32_t k = 0; k < count; ++k)
                 {
                     visit(hierarchy, i);
                     i = hierarchy.m_Next[i];
                 }
             });
}

void TransformHierarchyChangeDispatch::DispatchSelfAndAncestors(TransformHierarchy& hierarchy, int32_t index,
                                                                int32_t events)
{
    if (index < 0)
        return;
    // Counts the element too, so a root gives 1; the walk below visits the same elements, which
    // makes this an exact bound for the buffer.
    uint32_t depth = 0;
    for (int32_t i = index; i != -1; i = hierarchy.m_ParentIndices[i])
        ++depth;
    Dispatch(depth, events,
             [&](const auto& visit)
             {
                 for (int32_t i = index; i != -1; i = hierarchy.m_ParentIndices[i])
                     visit(hierarchy, i);
             });
}

static TransformHierarchyChangeDispatch* s_HierarchyChangeDispatch = nullptr;

TransformHierarchyChangeDispatch* GetTransformHierarchyChangeDispatch()
{
    return s_HierarchyChangeDispatch;
}

void CreateTransformHierarchyChangeDispatch()
{
    if (s_HierarchyChangeDispatch == nullptr)
        s_HierarchyChangeDispatch = EngineNew<TransformHierarchyChangeDispatch>(kMemDefault);
}

void DestroyTransformHierarchyChangeDispatch()
{
    if (s_HierarchyChangeDispatch == nullptr)
        return;
    EngineDelete(s_HierarchyChangeDispatch, kMemDefault);
    // Reset so that the getter reports null and a later create builds a new instance.
    s_HierarchyChangeDispatch = nullptr;
}

static void CreateHierarchyChangeDispatchHook(void*)
{
    CreateTransformHierarchyChangeDispatch();
}

static void DestroyHierarchyChangeDispatchHook(void*)
{
    DestroyTransformHierarchyChangeDispatch();
}

static RegisterRuntimeInitializeAndCleanup s_HierarchyChangeDispatchHooks(&CreateHierarchyChangeDispatchHook,
                                                                          &DestroyHierarchyChangeDispatchHook, -2);
