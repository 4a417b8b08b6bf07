#pragma once
// Lets engine systems that mirror transforms learn which ones moved without
// polling: up to 64 systems register for change kinds, every element carries
// masks of interested systems and of systems that have not seen its latest
// change, and changed hierarchies wait in a queue that the systems drain on
// the job workers.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Transforms/TransformHierarchy.h"

struct BlockRange;

enum TransformChangeKind : uint32_t
{
    kTransformChangePosition = 0,
    kTransformChangeRotation = 1,
    kTransformChangeScale = 2,
    // Never marked by transform operations; the renderer registry uses its mask for its own marks.
    kTransformChangeRenderer = 3,
    kTransformChangeParent = 4,
    kTransformChangeSiblingOrder = 5,
    // Never marked directly: animation passes this kind's mask as extra systems.
    kTransformChangeAnimated = 6,
    kTransformChangeKindCount = 7,
};

// Bits of the kinds argument of registration.
enum TransformChangeKindBits : uint32_t
{
    kTransformChangePositionBit = 1u << kTransformChangePosition,
    kTransformChangeRotationBit = 1u << kTransformChangeRotation,
    kTransformChangeScaleBit = 1u << kTransformChangeScale,
    kTransformChangeRendererBit = 1u << kTransformChangeRenderer,
    kTransformChangeParentBit = 1u << kTransformChangeParent,
    kTransformChangeSiblingOrderBit = 1u << kTransformChangeSiblingOrder,
    kTransformChangeAnimatedBit = 1u << kTransformChangeAnimated,
};

class TransformChangeDispatch
{
public:
    enum
    {
        kMaxSystems = 64,
        // Records per callback call.
        kBatchSize = 32,
    };
    // Bit number 0-63; -1 means "not registered".
    typedef int32_t System;

    // Runs on job workers, possibly several at once; masks[i] holds the bits of
    // records[i] that were in the processed mask.
    typedef void ChangedCallback(void* userData, uint32_t jobIndex, const TransformElement* records,
                                 const uint64_t* masks, uint32_t count);

    TransformChangeDispatch();
    TransformChangeDispatch(const TransformChangeDispatch&) = delete;
    TransformChangeDispatch& operator=(const TransformChangeDispatch&) = delete;

    System RegisterSystem(uint32_t kinds);
    // Bits already set in element masks stay; the handle becomes -1.
    void UnregisterSystem(System* system);
    uint64_t GetInterestMask(uint32_t kinds) const;
    uint64_t GetKindMask(TransformChangeKind kind) const { return m_KindMasks[kind]; }
    uint64_t GetRegisteredSystems() const { return m_RegisteredSystems; }

    void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, System system, bool interested);
    bool IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t index, System system) const;
    // Refreshes the hierarchy's copies of the position, rotation and scale masks.
    void CopyKindMasksTo(TransformHierarchy& hierarchy) const;

    void QueueHierarchy(TransformHierarchy& hierarchy);
    // Keeps the queue dense: the last queued hierarchy takes the freed place.
    void RemoveFromQueue(TransformHierarchy& hierarchy);
    uint32_t GetQueueSize() const { return uint32_t(m_Queue.size()); }
    TransformHierarchy* GetQueuedHierarchy(uint32_t position) const { return m_Queue[position]; }
    uint64_t GetCombinedChanged() const { return m_CombinedChanged; }

    // Hands every element changed for the systems in the mask to the callback,
    // in batches of at most 32, and clears those changes. Blocks until done.
    void ProcessChangedTransforms(uint64_t systems, ChangedCallback* callback, void* userData);
    // Everything changed for one system since it last asked.
    uint32_t GetChangedTransforms(System system, dynamic_array<TransformElement>& changed);
    uint32_t GetChangedTransformsWithMasks(uint64_t systems, dynamic_array<TransformElement>& changed,
                                           dynamic_array<uint64_t>& masks);
    bool CheckAndClearChanges(uint64_t systems);

private:
    struct ProcessChunk;
    struct ProcessJobs;
    // Null when there is nothing to process; otherwise the pass split into chunks, with its output bound.
    ProcessJobs* BeginProcessing(uint64_t systems);
    // Runs the chunks (the calling thread and an idle worker), compacts the
    // queue and frees the pass; the chunks' results are copied out when asked.
    void FinishProcessing(ProcessJobs* jobs, ProcessChunk* chunksOut);
    static void TakeChunks(void* userData);
    uint32_t CollectChangedTransforms(uint64_t systems, dynamic_array<TransformElement>& changed,
                                      dynamic_array<uint64_t>* masks);
    void CompactQueue(BlockRange* ranges, int blockCount);

    uint64_t m_CombinedChanged;
    dynamic_array<TransformHierarchy*> m_Queue;
    uint64_t m_KindMasks[kTransformChangeKindCount];
    uint64_t m_RegisteredSystems;
};

// Null before the start-up hook (order -2) and after the clean-up hook; every
// transform operation works without it and simply has no one to tell.
TransformChangeDispatch* GetTransformChangeDispatch();
// Both are idempotent; tests call them around their fixtures.
void CreateTransformChangeDispatch();
void DestroyTransformChangeDispatch();
