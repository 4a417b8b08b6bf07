#pragma once
// Structural events of transform trees (rebuilt, parent or children changed,
// removed), told synchronously to up to 31 registered callbacks, each filtered
// per element by a bit of the element's hierarchy-systems mask.
#include <cstdint>

#include "Runtime/Objects/Transforms/TransformHierarchy.h"

// Bits of the event argument; a slot hears an event when its interest shares a bit with it.
enum TransformHierarchyEvent : int32_t
{
    kHierarchyRebuilt = 1,
    kHierarchyChildrenChanged = 2,
    kHierarchyParentChanged = 4,
    kHierarchyParentChangedNewHierarchy = 5,
    kHierarchyRemoved = 8,
};

class TransformHierarchyChangeDispatch
{
public:
    enum
    {
        kMaxSystems = 31,
        // Records that fit in the stack buffer before a temporary block is taken.
        kStackRecords = 124,
    };
    // Slot 0-30; -1 means "not registered".
    typedef int32_t System;
    typedef void Callback(const TransformElement* records, uint32_t count);

    TransformHierarchyChangeDispatch();
    TransformHierarchyChangeDispatch(const TransformHierarchyChangeDispatch&) = delete;
    TransformHierarchyChangeDispatch& operator=(const TransformHierarchyChangeDispatch&) = delete;

    System RegisterSystem(int32_t interestedEvents, Callback* callback);
    void UnregisterSystem(System* system);
    uint32_t GetRegisteredSlots() const { return m_RegisteredSlots; }

    static void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, System system, bool interested);
    static bool IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t index, System system);

    // To the subtree of the element, in chain order.
    void DispatchSubtree(TransformHierarchy& hierarchy, int32_t index, int32_t events);
    // To the element and its ancestors, element first; index -1 delivers nothing.
    void DispatchSelfAndAncestors(TransformHierarchy& hierarchy, int32_t index, int32_t events);

private:
    struct Slot
    {
        int32_t interestedEvents;
        Callback* callback;
    };
    template <typename Walk> void Dispatch(uint32_t recordBound, int32_t events, const Walk& walk);

    uint32_t m_RegisteredSlots;
    Slot m_Slots[kMaxSystems];
};

// Null before the start-up hook (order -2) and after the clean-up hook.
TransformHierarchyChangeDispatch* GetTransformHierarchyChangeDispatch();
// Both are idempotent; tests call them around their fixtures.
void CreateTransformHierarchyChangeDispatch();
void DestroyTransformHierarchyChangeDispatch();
